// The journal of a save. A save writes every new file of the project into
// its temporary (the file name + "." + the save's name + ".saving",
// project_names.h) and flushes it; then it writes
// this journal beside the .uul (B + ".uul.journal", itself through a
// temporary, so that it appears whole or not at all); then it moves the
// temporaries into place and removes the files it replaces by nothing; then
// it removes the journal. An open that finds a journal therefore knows which
// files the interrupted save was putting in place and what each must hold.
//
// The journal is UTF-8 text, one item a line, every line ended by LF:
//
//   mini_Tarvel save journal 2
//   save <save name>            the name in the save's temporaries
//   file <size> <crc> <name>    one line per new file, in the order they are moved into place:
//                               its size in bytes, its CRC-32 as 8 lowercase hexadecimal
//                               digits, and its name in the project folder (to the end of the line)
//   remove <name>               one line per earlier file the save removes (function files
//                               numbered beyond the saved function list)
//   end
//
// A text that does not have this form, its last line "end" included, is not
// a journal a save wrote. An earlier version wrote "mini_Tarvel save journal 1"
// without the "save" line: its temporaries are the file name + ".saving".
#pragma once

#include "text/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SaveJournal {
    struct File {
        Text name;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        bool operator==(const File&) const = default;
    };
    Text saveName; // empty in a journal of an earlier version
    std::vector<File> files;
    std::vector<Text> removals;
    bool operator==(const SaveJournal&) const = default;
};

std::string SaveJournalText(const SaveJournal& journal);
std::optional<SaveJournal> ParseSaveJournal(std::string_view text);

// CRC-32 (the zlib and ZIP one) of the bytes.
std::uint32_t Crc32(std::string_view bytes);
SaveJournal::File JournalEntry(const Text& name, std::string_view bytes);
