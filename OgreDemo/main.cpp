#include "Demo.h"

#include <iostream>

int main(int argc, char** argv) {
    int status = 0;
    {
        TestApp app(parseCommandLine(argc, argv, &std::cerr));
        status = runApplication(app, std::cerr);
    }
    return status;
}
