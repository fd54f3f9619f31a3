// Text files read with what the user should know about how they were read.
#pragma once

#include "model/messages.h"
#include "text/text_file.h"

// ReadTextLines, telling `sink` (information) when a file without a
// byte-order mark was read as UTF-8.
Lines ReadTextLinesNoting(const Path& path, MessageSink& sink, std::size_t maxBytes);
