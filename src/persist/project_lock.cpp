/*
 * Takes and releases a project's lock file with flock, waiting a bounded time, and explains a
 * refusal to the user. ProjectLock::take opens the lock file, creating it only for an exclusive
 * lock, checks that it is a regular file, then polls a non-blocking flock until it succeeds, the
 * file system turns out to give no locks, or the wait runs out and BusyError names who holds it.
 * An exclusive holder writes its record into the file, and release empties it before closing the
 * descriptor, which lets go of the lock. The wait is one process-wide atomic value.
 */
#include "persist/project_lock.h"

#include "persist/project_names.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {

// Atomic so that SetProjectLockWait and a take on another thread need no mutex between them.
std::atomic<long long> lockWaitMs{2000};

// With the 2000 ms default this gives about 100 tries before the project is reported busy.
constexpr auto kRetryEvery = std::chrono::milliseconds(20);

// Error codes by which flock says the file system cannot lock; take then returns an unsupported
// lock instead of failing.
bool LocksUnsupported(int code)
{
    return code == ENOLCK || code == EOPNOTSUPP || code == ENOTSUP || code == ENOSYS || code == EINVAL;
}

// Once a folder in a run, so that a share without locks is not told of at every save.
bool FirstTimeFor(const Path& folder)
{
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard guard(mutex);
    // Normalised so that "a/./b" and "a/b" count as one folder.
    return told.insert(folder.lexically_normal().string()).second;
}

int OpenLockFile(const Path& path, LockMode mode)
{
    // With O_NONBLOCK an open of a FIFO does not wait for a writer, so take reaches its
    // regular-file check.
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode == LockMode::exclusive) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
        // Only a refusal to write or create falls back to a read-only open; any other failure,
        // such as ENOENT for a missing folder, returns -1 as it is.
        if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM))
            return fd;
    }
    // flock works on a file opened for reading only.
    return ::open(path.c_str(), O_RDONLY | kFlags);
}

std::string UserName()
{
    // The buffer holds the strings getpwuid_r fills in; a failed lookup or no entry gives the
    // numeric user id instead.
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(::geteuid());
}

std::string HostName()
{
    char name[256] = {};
    // One byte is held back so the zero-filled buffer stays terminated even for a cut-off name; a
    // failure gives an empty host name.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Who holds the lock, as the save that took it wrote it: one item a line.
std::string HolderRecord()
{
    // program_invocation_short_name is glibc's name of the running program without its directory.
    return std::string(program_invocation_short_name) + "\n" + std::to_string(::getpid()) + "\n" + UserName() + "\n" +
           HostName() + "\n";
}

// " (mini_tarvel-cli, процесс 4242, пользователь ivan, компьютер ws-12)", or
// nothing when the file does not say.
Text HolderText(int fd)
{
    char buffer[1024];
    // pread reads at most 1024 bytes from the start without moving the file offset; an empty or
    // unreadable file gives no holder text.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return {};
    std::vector<Text> items;
    Text item;
    for (const char16_t c : FromUtf8(std::string_view(buffer, static_cast<std::size_t>(n)))) {
        if (c == u'\n') {
            items.push_back(item);
            item.clear();
        } else if (c >= 32) {
            item.push_back(c);
        }
    }
    // Fewer than four newline-ended lines, or no program name, means the file holds no record;
    // only the host name may be empty.
    if (items.size() < 4 || items[0].empty())
        return {};
    Text text = u" (" + items[0] + u", процесс " + items[1] + u", пользователь " + items[2];
    if (!items[3].empty())
        text += u", компьютер " + items[3];
    return text + u")";
}

ProjectBusy BusyError(int fd, const Path& folder, const Text& base, LockMode wanted)
{
    bool bySave = true;
    // An exclusive lock was refused, but a shared one is granted, so only readers hold the file;
    // the probe is dropped at once. A shared request is refused only by a save's exclusive lock,
    // so bySave stays true for it.
    if (wanted == LockMode::exclusive && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        bySave = false; // only reads hold it
    }
    const Text project = QuotedPath(ProjectFile(folder, base, u".uul"));
    if (!bySave)
        return ProjectBusy(ToUtf8(u"Проект сейчас читает другая программа: " + project), false);
    return ProjectBusy(ToUtf8(u"Проект сейчас сохраняется другой программой" + HolderText(fd) + u": " + project), true);
}

} // namespace

Path ProjectLockFile(const Path& folder, const Text& base)
{
    return ProjectFile(folder, base, u".uul.lock");
}

std::chrono::milliseconds ProjectLockWait()
{
    return std::chrono::milliseconds(lockWaitMs.load());
}

void SetProjectLockWait(std::chrono::milliseconds wait)
{
    lockWaitMs = wait.count();
}

ProjectLock ProjectLock::take(const Path& folder, const Text& base, LockMode mode)
{
    ProjectLock lock;
    const Path path = ProjectLockFile(folder, base);
    const int fd = OpenLockFile(path, mode);
    if (fd < 0)
        return lock; // absent: no save has locked this project, or none can write here
    struct stat status {};
    // Anything but a regular file, or a descriptor fstat cannot describe, is refused before
    // locking; the descriptor is closed here as the lock does not own it yet.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw std::runtime_error(ToUtf8(u"Файл блокировки проекта " + QuotedPath(path) + u" не обычный файл: " +
                                        NotRegularFileKind(status.st_mode).value_or(u"его не удалось открыть")));
    }
    // From here the lock owns fd, so each throw below closes it through the destructor; state is
    // still absent and exclusive_ false, so the file is not emptied.
    lock.fd_ = fd;
    // The deadline is fixed once, so retries do not stretch the wait; a zero wait still tries once
    // before BusyError.
    const auto deadline = std::chrono::steady_clock::now() + ProjectLockWait();
    for (;;) {
        if (::flock(fd, (mode == LockMode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            break;
        // A signal that cut flock short is retried at once, without sleeping.
        if (errno == EINTR)
            continue;
        if (LocksUnsupported(errno)) {
            lock.state_ = State::unsupported;
            if (FirstTimeFor(folder))
                lock.notice_ = u"Файловая система папки " + QuotedPath(folder) +
                               u" не поддерживает блокировку файлов: сохранение этого проекта другой программой в "
                               u"то же время здесь не исключено.";
            return lock;
        }
        // EWOULDBLOCK means another process holds a lock that conflicts; any other error fails at
        // once.
        if (errno != EWOULDBLOCK)
            throw FileError(u"заблокировать файл", path, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            throw BusyError(fd, folder, base, mode);
        std::this_thread::sleep_for(kRetryEvery);
    }
    lock.state_ = State::held;
    lock.exclusive_ = mode == LockMode::exclusive;
    if (lock.exclusive_) {
        const std::string holder = HolderRecord();
        // Truncating first keeps a shorter record from leaving the tail of a longer earlier one;
        // on a read-only descriptor ftruncate fails, pwrite is skipped and the lock stands without
        // a record.
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, holder.data(), holder.size(), 0) < 0) {
            // A lock file we may not write into still locks; it only cannot say who holds it.
        }
    }
    return lock;
}

// The moved-from lock gets fd -1, so its destructor closes nothing.
ProjectLock::ProjectLock(ProjectLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(other.state_),
      exclusive_(other.exclusive_),
      notice_(std::move(other.notice_))
{
}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept
{
    if (this != &other) {
        // The lock held so far is let go before the other's descriptor is taken over.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = other.state_;
        exclusive_ = other.exclusive_;
        notice_ = std::move(other.notice_);
    }
    return *this;
}

ProjectLock::~ProjectLock()
{
    release();
}

void ProjectLock::release() noexcept
{
    if (fd_ < 0)
        return;
    // Only an exclusive holder, the one that wrote the record, empties the file, and does so
    // before close while its lock still keeps others out.
    if (exclusive_ && state_ == State::held && ::ftruncate(fd_, 0) != 0) {
        // Read-only lock file: it said nothing, and says nothing now.
    }
    ::close(fd_); // releases the lock
    fd_ = -1;
}
