// What a transfer did with each frame, in the order it did it: the record the
// outcome of a write is read off and the transfer log is written from.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class FrameResult {
    ok,       // acknowledged: the device holds the frame
    error,    // answered with an error reply: the device refused it
    checksum, // no reply, or one whose checksum is wrong: the device may hold it or not
    skipped,  // not sent: the user skipped the rest of its image
    stopped,  // not sent: the transfer was stopped before it
    usb,      // the bridge failed while sending it or waiting for its reply
};

// "ok", "error", "checksum", "skipped", "stopped", "usb".
const char* FrameResultName(FrameResult result);

struct FrameRecord {
    std::size_t index = 0;    // position in the frame sequence, from 0
    std::uint8_t address = 0; // destination address
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> reply;
    // From the end of the write to the end of the reply.
    std::chrono::microseconds replyTime{};
    FrameResult result = FrameResult::ok;
};

// Why a transfer ended.
enum class TransferEnd {
    nothingToSend,  // the sequence holds only the terminator
    openFailed,     // nothing sent
    deviceFailed,   // a setting, a write or a read failed (unplugged)
    noValidReply,   // silence, or a reply with a wrong checksum
    refused,        // an error reply that the user chose not to skip
    stopped,        // stopped from outside between two frames
    nothingLeft,    // an error reply skipped, and no frame left after it
    terminatorSent, // every frame acknowledged or skipped ("Запись завершена!" if none skipped)
};

struct TransferRecord {
    TransferEnd end = TransferEnd::nothingToSend;
    // One record for every frame sent or passed over, in sequence order: the
    // frames sent, the frames a skip passed over, and the frame a stop kept
    // back. Frames after the end have none.
    std::vector<FrameRecord> frames;
    // The frames the device refused whose image the user then chose to skip.
    std::vector<std::size_t> skippedAfter;
};
