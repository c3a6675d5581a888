// Prints the values the backend and the page's script both name
// (src/forms/native/web/WebBridgeNames.h), for bridge.test.mjs.
#include "forms/native/web/WebBridgeNames.h"

#include <cstdio>

int main() {
    std::puts(web::BridgeJson().c_str());
    return 0;
}
