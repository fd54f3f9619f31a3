// The structure file: a device-memory image based at 0x0800 that describes
// every addressed block (type, name, input and output texts) for the device.
#pragma once

#include "model/project.h"

#include <cstdint>
#include <vector>

constexpr std::uint16_t kStructureBase = 0x0800;
constexpr std::size_t kStructureFileLimit = 30719;

struct StructureFileBuild {
    std::vector<std::uint8_t> bytes;
    // Empty when the file describes the block table faithfully; otherwise why
    // it cannot, and the bytes must not be sent.
    Text error;
};

// Header, pointer table, one 12-byte entry per addressed block in address
// order, then the texts (trimmed, Windows-1251, each after its length byte).
// The block count written is `addressedCount`; when the block table does not
// give exactly that many described blocks on distinct places, or a text does
// not fit its length byte or the code page, the build reports an error.
StructureFileBuild BuildStructureFile(const Project& project);
