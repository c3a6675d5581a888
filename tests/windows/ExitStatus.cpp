#include <cstdlib>

// Exits with the status given as its argument.
int main(int argc, char** argv)
{
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
