/*
 * Computes the fingerprint as zlib's CRC-32 of the frame sequence bytes, written as eight
 * upper-case hex digits, or empty when the project has no current generation to send.
 */
#include "link/fingerprint.h"

#include "link/frame_sequence.h"
#include "model/generation_record.h"

#include <zlib.h>

Text Crc32Text(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as a uInt; a frame sequence is far below its limit.
    crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
    static const char16_t digits[] = u"0123456789ABCDEF";
    Text text(8, u'0');
    // Fills from the last digit back, four bits per step, so a CRC of 0x1A2B reads 00001A2B with
    // its leading zeros kept.
    for (int i = 7; i >= 0; --i, crc >>= 4)
        text[static_cast<std::size_t>(i)] = digits[crc & 0xF];
    return text;
}

Text ConfigurationFingerprint(const Project& project)
{
    if (project.generatedBlocks.empty() || StaleGenerationReason(project))
        return {};
    const FrameSequence sequence = BuildFrameSequence(project);
    if (sequence.frameCount == 0)
        return {};
    return Crc32Text(sequence.bytes);
}
