// private_display.cpp -- runs a command on an X server of its own:
//   private_display [--screen WxH] COMMAND [ARGUMENTS...]
// Exits with the command's status (128 + the signal if one ended it); for tests that are not GoogleTest programs.
// The screen is 1920x1440 unless given; PELMORA_DESKTOP puts a desktop on it (see Desktop.h).
#include "Desktop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    int width = 1920, height = 1440;
    if (argc > 2 && std::strcmp(argv[1], "--screen") == 0) {
        if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::cerr << "private_display: not a screen size: " << argv[2] << "\n";
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) {
        std::cerr << "usage: private_display [--screen WxH] COMMAND [ARGUMENTS...]\n";
        return 2;
    }
    if (xdriver::SharedDisplayRequested()) {
        execvp(argv[1], argv + 1);
        std::cerr << "private_display: cannot run " << argv[1] << ": " << strerror(errno) << "\n";
        return 127;
    }
    try {
        xdriver::Desktop server(xdriver::RequestedDesktop(), width, height);
        setenv("DISPLAY", server.Display().c_str(), 1);
        const pid_t child = fork();
        if (child < 0)
            throw std::runtime_error(std::string("fork: ") + strerror(errno));
        if (child == 0) {
            execvp(argv[1], argv + 1);
            std::cerr << "private_display: cannot run " << argv[1] << ": " << strerror(errno) << "\n";
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            return 128 + WTERMSIG(status);
        return WEXITSTATUS(status);
    } catch (const std::exception& error) {
        std::cerr << "private_display: " << error.what() << "\n";
        return 1;
    }
}
