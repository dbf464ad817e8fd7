// quenmoor-cli: the program's work without windows, one subcommand at a time.

#include "cli.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Picture conversion needs an application object but no window system: the tool shows nothing.
    QCoreApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return quenmoor::cli::runCli(args, std::cout, std::cerr, isatty(fileno(stdout)) != 0);
}
