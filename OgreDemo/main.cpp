/*
 * Runs the application on the parsed command line; a parsing exception ends the program before the
 * application is constructed.
 */
#include "Demo.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    _ExperimentParams params;
    try {
        params = parseCommandLine(argc, argv, &std::cerr);
    } catch (const std::exception& e) {
        return reportFailure(e, std::cerr);
    }
    int status = 0;
    {
        // The inner scope destroys the application before main returns.
        TestApp app(params);
        status = runApplication(app, std::cerr);
    }
    return status;
}
