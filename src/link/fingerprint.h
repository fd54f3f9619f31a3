// The fingerprint of a configuration: the CRC-32 (IEEE, as zlib's crc32) of
// the frame sequence "Записать" sends, the bytes of frames.bin, as eight
// upper-case hexadecimal digits. The engineer matches it against the printed
// report and the message after a write.
#pragma once

#include "model/project.h"

#include <cstdint>
#include <span>

Text Crc32Text(std::span<const std::uint8_t> bytes);

// "" when nothing can be written: no clean generation over the project as it
// is now, or nothing generated to send.
Text ConfigurationFingerprint(const Project& project);
