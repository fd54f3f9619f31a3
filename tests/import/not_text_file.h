// What an import shows for a file that is not text.
#pragma once

#include "support/recording_dialogs.h"
#include "text/text_file.h"

inline std::vector<RecordingDialogs::Shown> NotTextFileBox(const Path& file, const Text& where)
{
    return {{"errorBox", u"Ошибка",
             u"Файл «" + FromUtf8(file.string()) + u"» не является текстовым: " + where + u". Импорт не выполнен."}};
}
