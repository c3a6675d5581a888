// The bodies of the calls into the page (WebBridge.h), in this file alone.
#define VT_WEB_BRIDGE_BODIES
#include "WebBridge.h"
