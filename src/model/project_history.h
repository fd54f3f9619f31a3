// The edit history of the project in the window: a step for every command
// that changed the engineer's work, undone and redone as whole snapshots (a
// project is small), and the version last saved or opened, against which
// the window tells whether there is work to lose.
#pragma once

#include "model/project.h"

#include <deque>
#include <filesystem>
#include <optional>

// Do the projects hold the same work: every field the project files hold
// (the block table without its generated code, the counters, the tree's
// texts, the sensor, discrete-input, function and output lists with the
// function programs) and whether an import stopped part-way? What a
// generation made, the generated-block list among it, and the tree's
// folding are no work of the engineer's.
bool SameWork(const Project& a, const Project& b);

// A project with the project file it was opened from or last saved to.
struct ProjectVersion {
    Project project;
    std::optional<std::filesystem::path> file;
};

// The history keeps versions without what a generation made (block
// programs, images, the structure file, the generation record), as an open
// leaves them: a version put back by undo or redo has to be generated again
// before a write, and a step of the largest project costs a few megabytes,
// not twice that.
class ProjectHistory {
public:
    static constexpr std::size_t kDepth = 100;

    // After every command, with the project and its file as the command left
    // them. A change of the work is one step, back to the version before it;
    // the oldest step goes when there are more than kDepth, and nothing is
    // left to redo. Otherwise the file and the generated-block list are taken
    // over without a step. Copies the project only when its work changed.
    void commandEnded(const Project& project, const std::optional<std::filesystem::path>& file);
    // Forgets every step (a project opened at start is where the history begins).
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Puts the version before the last step in the place of the current one
    // (`project` with `file`), which can be redone. False when there was no
    // step to take.
    bool undo(Project& project, std::optional<std::filesystem::path>& file);
    bool redo(Project& project, std::optional<std::filesystem::path>& file);

    // The project as its file now holds it (after a save or an open).
    void markSaved(const Project& project, const std::optional<std::filesystem::path>& file);
    // Does the project hold work that its file does not (or has no file for)?
    bool isModified(const Project& project, const std::optional<std::filesystem::path>& file) const;

private:
    // A version on either side of a step, and whether the step went to
    // another file (an open, an import). Only such a step takes the file
    // back: an edit undone after "Сохранить как…" stays with the new file,
    // so that a later save never overwrites the file saved away from.
    struct Step {
        ProjectVersion version;
        bool changedFile = false;
    };

    bool step(std::deque<Step>& from, std::deque<Step>& to, Project& project,
              std::optional<std::filesystem::path>& file);

    std::deque<Step> undo_;
    std::deque<Step> redo_;
    ProjectVersion current_{MakeStartProject(), std::nullopt}; // the version the last command left
    ProjectVersion saved_{MakeStartProject(), std::nullopt};
};
