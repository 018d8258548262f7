#pragma once

#include <fstream>
#include <string>

// Threads of this process, from /proc (0 where that is not available): the
// life-cycle tests check that instances leave none behind.
inline int threadCount()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("Threads:", 0) == 0)
            return std::stoi (line.substr (8));
    return 0;
}
