/*
 * Gives each frame result the lower-case name the transfer log writes under its result key.
 */
#include "link/transfer_record.h"

const char* FrameResultName(FrameResult result)
{
    switch (result) {
    case FrameResult::ok: return "ok";
    case FrameResult::error: return "error";
    case FrameResult::checksum: return "checksum";
    case FrameResult::skipped: return "skipped";
    case FrameResult::stopped: return "stopped";
    case FrameResult::usb: return "usb";
    }
    // A value outside the six named cases is also named usb.
    return "usb";
}
