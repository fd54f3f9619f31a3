/*
 * Emulates the block's side of the link. receive() assembles frames from a byte stream, and
 * handleFrame() checks, stores and answers each whole frame. The Bridge methods let the same
 * object stand in for a serial device in process: write() runs bytes through receive() and queues
 * the replies in outgoing_, and read() drains that queue. Faults are keyed by frame index and
 * looked up with the current framesReceived_. They change either the write or the answer for that
 * frame. Once vanished_ is set, receive() consumes nothing and every Bridge call that checks it
 * fails.
 */
#include "support/simulated_control_block.h"

#include "link/frame_sequence.h"
#include "program/crc16.h"

#include <algorithm>

namespace {

constexpr std::size_t kFrameHeaderSize = 6; // start, destination, target field, n
constexpr std::size_t kMaxDataBytes = 16;
constexpr std::uint8_t kGoodStatus = 0x00;
constexpr std::uint8_t kFailedStatus = 0x80;
constexpr std::uint8_t kFormatError = 2;
constexpr std::uint8_t kLinkError = 3;

// The CRC field closes the frame, the CRC's high byte first.
bool FrameChecksumHolds(const std::vector<std::uint8_t>& frame)
{
    // The CRC covers all but the last two bytes. The byte before last must equal the CRC's low
    // byte and the last byte its high byte.
    const std::uint16_t checkWord = ComputeCrc16(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (checkWord & 0xFF) && frame[frame.size() - 1] == (checkWord >> 8);
}

} // namespace

std::vector<std::uint8_t> SimulatedControlBlock::receive(const std::uint8_t* bytes, std::size_t count)
{
    std::vector<std::uint8_t> replies;
    // Bytes after the one that makes the block vanish are ignored, even within the same call.
    for (std::size_t i = 0; i < count && !vanished_; ++i) {
        // Between frames only a start byte begins a frame; anything else is line noise.
        if (incoming_.empty() && bytes[i] != kFrameStart)
            continue;
        incoming_.push_back(bytes[i]);
        // Nothing is judged until all six header bytes are in; the sixth is the data count n.
        if (incoming_.size() < kFrameHeaderSize)
            continue;
        const std::size_t n = incoming_[kFrameHeaderSize - 1];
        // A count of 0 or above 16 drops the frame at once and answers with a format error,
        // without waiting for data or CRC. It is counted as a frame, but neither faults nor
        // frameArrived_ are consulted.
        if (n == 0 || n > kMaxDataBytes) {
            incoming_.clear();
            ++framesReceived_;
            const std::vector<std::uint8_t> reply = answer(kFailedStatus, kFormatError);
            replies.insert(replies.end(), reply.begin(), reply.end());
            continue;
        }
        // A whole frame is the header, n data bytes and two CRC bytes; with n = 16 that is 6 + 16
        // + 2 = 24 bytes. Several frames in one call give their replies one after another.
        if (incoming_.size() == kFrameHeaderSize + n + 2) {
            const std::vector<std::uint8_t> reply = handleFrame();
            replies.insert(replies.end(), reply.begin(), reply.end());
        }
    }
    return replies;
}

const SimulatedControlBlock::Fault* SimulatedControlBlock::faultForNextFrame() const
{
    const auto found = faults_.find(framesReceived_);
    return found == faults_.end() ? nullptr : &found->second;
}

std::vector<std::uint8_t> SimulatedControlBlock::handleFrame()
{
    const std::vector<std::uint8_t> frame = std::move(incoming_);
    // A moved-from vector is valid but unspecified, so it is cleared for the next frame.
    incoming_.clear();
    // The fault is looked up before framesReceived_ is incremented, so setFault's index is the
    // frame's zero-based position. The callback gets that same index.
    const Fault* fault = faultForNextFrame();
    if (frameArrived_)
        frameArrived_(framesReceived_);
    ++framesReceived_;
    using Kind = Fault::Kind;
    if (fault && fault->kind == Kind::vanish) {
        vanished_ = true;
        return {};
    }
    // A bad checksum is answered with a link error before any fault other than vanish applies, and
    // nothing is stored.
    if (!FrameChecksumHolds(frame))
        return answer(kFailedStatus, kLinkError);
    const bool structure = frame[2] == kStructureArea;
    // A program frame needs byte 2's high nibble to equal kProgramArea and byte 4's low nibble
    // set. A structure frame needs byte 2 to equal kStructureArea.
    const bool program = (frame[2] & 0xF0) == kProgramArea && (frame[4] & 0x0F) == 0x0F;
    if (!structure && !program)
        return answer(kFailedStatus, kFormatError);
    // An errorCode fault answers only once both checks pass, and it stores nothing.
    if (fault && fault->kind == Kind::errorCode)
        return answer(kFailedStatus, fault->code);
    store(frame);
    if (!fault)
        return answer(kGoodStatus, 0);
    switch (fault->kind) {
    case Kind::silent: return {};
    case Kind::corruptChecksum: {
        std::vector<std::uint8_t> reply = answer(kGoodStatus, 0);
        // Flipping every bit of the last byte makes the reply's CRC fail.
        reply.back() ^= 0xFF;
        return reply;
    }
    case Kind::reply: return fault->bytes;
    // Kinds that act in write(), such as failWrite and shortWrite, are answered here as good.
    default: return answer(kGoodStatus, 0);
    }
}

std::vector<std::uint8_t> SimulatedControlBlock::answer(std::uint8_t status, std::uint8_t code) const
{
    // A reply is always four bytes: status, code, then the CRC low byte and high byte.
    std::vector<std::uint8_t> reply{status, code};
    const std::uint16_t checkWord = ComputeCrc16(reply.data(), reply.size());
    reply.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    return reply;
}

void SimulatedControlBlock::store(const std::vector<std::uint8_t>& frame)
{
    // Writes the n data bytes at consecutive addresses from the target address. Program frames go
    // into their destination's map, and every other frame goes into the structure map. A later
    // frame overwrites an earlier byte at the same address, and the 16-bit cast wraps past 0xFFFF.
    const std::span<const std::uint8_t> payload(frame);
    const FrameView view{0, payload};
    std::map<std::uint16_t, std::uint8_t>& area =
        view.isProgramFrame() ? programMemory_[view.destination()] : structureMemory_;
    const std::size_t n = frame[kFrameHeaderSize - 1];
    for (std::size_t i = 0; i < n; ++i)
        area[static_cast<std::uint16_t>(view.targetAddress() + i)] = frame[kFrameHeaderSize + i];
}

const std::map<std::uint16_t, std::uint8_t>& SimulatedControlBlock::programMemory(std::uint8_t blockAddress) const
{
    // An unknown block address returns a shared empty map, so the returned reference is always
    // valid.
    static const std::map<std::uint16_t, std::uint8_t> nothing;
    const auto found = programMemory_.find(blockAddress);
    return found == programMemory_.end() ? nothing : found->second;
}

std::vector<std::optional<std::uint16_t>> SimulatedControlBlock::programWords(std::uint8_t blockAddress,
                                                                              std::size_t count) const
{
    const std::map<std::uint16_t, std::uint8_t>& area = programMemory(blockAddress);
    std::vector<std::optional<std::uint16_t>> words;
    for (std::size_t k = 0; k < count; ++k) {
        // Word k is little-endian: its low byte sits at base + 2k and its high byte at base + 2k +
        // 1. For example, 0x34 then 0x12 give 0x1234. If either byte is missing, the word is
        // nullopt.
        const auto low = area.find(static_cast<std::uint16_t>(kProgramBaseAddress + 2 * k));
        const auto high = area.find(static_cast<std::uint16_t>(kProgramBaseAddress + 2 * k + 1));
        if (low == area.end() || high == area.end())
            words.push_back(std::nullopt);
        else
            words.push_back(static_cast<std::uint16_t>(low->second | (high->second << 8)));
    }
    return words;
}

BridgeStatus SimulatedControlBlock::countDevices(std::size_t& count)
{
    if (countFails_)
        return BridgeStatus::failed;
    count = deviceCount_;
    return BridgeStatus::ok;
}

BridgeStatus SimulatedControlBlock::open()
{
    // A non-ok result leaves the block closed and openCount_ unchanged.
    if (openResult_ != BridgeStatus::ok)
        return openResult_;
    open_ = true;
    ++openCount_;
    return BridgeStatus::ok;
}

BridgeStatus SimulatedControlBlock::setSpeed(unsigned baudRate)
{
    if (!open_ || vanished_ || rejectedSetting_ == Setting::speed)
        return BridgeStatus::failed;
    speed_ = baudRate;
    return BridgeStatus::ok;
}

BridgeStatus SimulatedControlBlock::setCharacterFormat(const CharacterFormat& format)
{
    // Only the link's data and stop bits, with no parity, are accepted.
    const bool linkFormat = format.dataBits == kLinkCharacterFormat.dataBits &&
                            format.stopBits == kLinkCharacterFormat.stopBits && format.parity == Parity::none;
    return open_ && !vanished_ && linkFormat && rejectedSetting_ != Setting::characterFormat ? BridgeStatus::ok
                                                                                             : BridgeStatus::failed;
}

BridgeStatus SimulatedControlBlock::setFlowControlOff()
{
    return open_ && !vanished_ && rejectedSetting_ != Setting::flowControl ? BridgeStatus::ok : BridgeStatus::failed;
}

BridgeStatus SimulatedControlBlock::purge()
{
    if (!open_ || vanished_)
        return BridgeStatus::failed;
    outgoing_.clear();
    return BridgeStatus::ok;
}

BridgeStatus SimulatedControlBlock::write(const std::uint8_t* bytes, std::size_t count, std::size_t& written)
{
    written = 0;
    if (!open_ || vanished_)
        return BridgeStatus::failed;
    // The fault for frame k applies to each write made while framesReceived_ equals k. A short
    // write drops the last byte, leaving that frame unfinished in incoming_.
    const Fault* fault = faultForNextFrame();
    if (fault && fault->kind == Fault::Kind::failWrite)
        return BridgeStatus::failed;
    if (fault && fault->kind == Fault::Kind::shortWrite && count > 0)
        --count;
    const std::vector<std::uint8_t> reply = receive(bytes, count);
    outgoing_.insert(outgoing_.end(), reply.begin(), reply.end());
    written = count;
    return BridgeStatus::ok;
}

BridgeStatus SimulatedControlBlock::setTimeouts(std::chrono::milliseconds, std::chrono::milliseconds)
{
    return open_ && !vanished_ ? BridgeStatus::ok : BridgeStatus::failed;
}

BridgeStatus SimulatedControlBlock::read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received)
{
    received = 0;
    if (!open_ || vanished_)
        return BridgeStatus::failed;
    // The whole reply is in at once; a silent block leaves nothing to read.
    while (received < capacity && !outgoing_.empty()) {
        buffer[received++] = outgoing_.front();
        outgoing_.pop_front();
    }
    return BridgeStatus::ok;
}

void SimulatedControlBlock::close()
{
    // Queued replies are dropped, but any half frame in incoming_ and both memories are kept.
    open_ = false;
    outgoing_.clear();
}

Text SimulatedControlBlock::notFoundDetail() const
{
    return u"Имитатор КЦУ не подключён.";
}

Text SimulatedControlBlock::openFailureDetail() const
{
    // Every other status gives an empty detail.
    switch (openResult_) {
    case BridgeStatus::permissionDenied: return u"Нет прав доступа к имитатору КЦУ.";
    case BridgeStatus::busy: return u"Имитатор КЦУ занят.";
    default: return {};
    }
}
