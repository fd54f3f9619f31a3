// One writer a project folder. A save holds the project's lock file
// (B + ".uul.lock", beside the .uul) locked exclusively with flock, a read
// holds it shared; the kernel releases the lock when the process ends,
// however it ends, so a killed save never leaves a stale one. The file
// itself stays: the save that made it writes into it who holds the lock
// (program, process, user, host) while it saves. A read never creates it:
// a project no save has locked yet is read without the lock and checked for
// change instead (project_open).
#pragma once

#include "text/text_file.h"

#include <chrono>
#include <stdexcept>

enum class LockMode { shared, exclusive };

// Another program holds the lock and did not let go within the wait.
class ProjectBusy : public std::runtime_error {
public:
    ProjectBusy(const std::string& text, bool bySave) : std::runtime_error(text), bySave_(bySave) {}
    // A save holds it (rather than reads).
    bool bySave() const { return bySave_; }

private:
    bool bySave_;
};

class ProjectLock {
public:
    enum class State {
        held,        // the lock is held
        unsupported, // the file system gives no locks: nothing is held
        absent,      // no lock file and none could be made: nothing is held
    };

    // Takes the lock of project `base` in `folder`, waiting at most
    // ProjectLockWait() for another program to let go; throws ProjectBusy
    // when it does not, naming who holds it. A shared lock is not taken when
    // the lock file is not there. Throws std::runtime_error naming the file
    // when the lock file is something other than a regular file.
    static ProjectLock take(const Path& folder, const Text& base, LockMode mode);

    ProjectLock(ProjectLock&& other) noexcept;
    ProjectLock& operator=(ProjectLock&& other) noexcept;
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;
    ~ProjectLock();

    State state() const { return state_; }
    // The notice for a file system without locks, once a folder in a run;
    // empty otherwise.
    const Text& notice() const { return notice_; }

private:
    ProjectLock() = default;
    void release() noexcept;

    int fd_ = -1;
    State state_ = State::absent;
    bool exclusive_ = false;
    Text notice_;
};

Path ProjectLockFile(const Path& folder, const Text& base);

// How long a save or a read waits for another program's save or read
// (2 seconds unless set, e.g. by tests).
std::chrono::milliseconds ProjectLockWait();
void SetProjectLockWait(std::chrono::milliseconds wait);
