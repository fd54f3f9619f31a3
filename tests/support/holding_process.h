// Another program that holds a device open: `sleep` started with its
// standard input on the device, ended when this goes.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

struct HoldingProcess {
    pid_t pid = 0;

    explicit HoldingProcess(const std::string& devicePath)
    {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK, 0);
        char program[] = "sleep";
        char seconds[] = "600";
        char* argv[] = {program, seconds, nullptr};
        // The device is open by the time posix_spawn returns: the child opens
        // it before it runs the program.
        EXPECT_EQ(posix_spawnp(&pid, program, &files, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&files);
    }
    ~HoldingProcess()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
};
