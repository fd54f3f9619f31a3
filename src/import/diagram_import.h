// Import of a structure description exported from a diagram: five lines per
// block, replacing the whole project.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "text/text_file.h"

// Largest structure description the imports read; a real one is a few KiB.
constexpr std::size_t kMaxDescriptionBytes = 4u << 20;
// Longest line of a structure description: a block line or a signal text is
// a few dozen characters.
constexpr std::size_t kMaxDescriptionLineLength = 1000;

// The command: asks for the file, then imports it. Cancelling changes nothing.
void ImportDiagram(Project& project, UserDialogs& dialogs);

// Imports a given file (the project is reset first). Returns false when the
// import was refused or stopped with a message.
bool ImportDiagramFile(Project& project, const Path& path, MessageSink& messages);

// Shared by the imports: checks that the chosen file exists, is a regular
// text file, has no line too long for a structure description
// and that its block groups fit the block table, reading its lines (UTF-8
// without a mark told). Shows the message and returns nothing when it does not.
std::optional<Lines> ReadStructureDescription(const Path& path, MessageSink& messages);

// A file read for an import that holds control characters (other than tab
// and line ends) is not a text file: shows the message naming the file and
// the line, and returns true.
bool RefuseUnlessTextFile(const Path& path, const Lines& lines, MessageSink& messages);

// The message after an import that handed out 111 addresses or more.
void CheckAddressedBlockLimit(unsigned nextAddress, MessageSink& messages);
