/*
 * Builds Russian messages about files, with the path in «» and the errno value put into words.
 * FileError returns the exception for the caller to throw.
 */
#include "text/file_error.h"

#include <cerrno>

Text QuotedPath(const std::filesystem::path& path)
{
    // The narrow path string is read as UTF-8.
    return u"«" + FromUtf8(path.string()) + u"»";
}

Text SystemErrorText(int code)
{
    switch (code) {
    case ENOENT: return u"такого файла или папки нет";
    case ENOTDIR: return u"часть пути не является папкой";
    case EISDIR: return u"это папка, а не файл";
    case EACCES: return u"нет прав доступа";
    case EPERM: return u"операция не разрешена (файл защищён от изменения)";
    case EROFS: return u"файловая система доступна только для чтения";
    case ENOSPC: return u"на диске нет места";
    case EDQUOT: return u"исчерпана дисковая квота";
    case EFBIG: return u"файл больше, чем разрешено";
    case EIO: return u"ошибка ввода-вывода";
    case EEXIST: return u"файл уже существует";
    case ENOTEMPTY: return u"папка не пуста";
    case EBUSY: return u"файл занят";
    case ENAMETOOLONG: return u"слишком длинное имя";
    case ELOOP: return u"слишком много символических ссылок";
    case EMFILE:
    case ENFILE: return u"открыто слишком много файлов";
    case EXDEV: return u"файлы лежат на разных файловых системах";
    case EINVAL: return u"недопустимый аргумент";
    // Any errno that is not listed, for example 999, gives "системная ошибка 999".
    default: return u"системная ошибка " + Decimal(code);
    }
}

Text Sentence(const Text& text)
{
    // An empty text ends with none of these and becomes ".".
    if (text.ends_with(u'.') || text.ends_with(u'!') || text.ends_with(u'?'))
        return text;
    return text + u".";
}

std::runtime_error FileError(TextView action, const std::filesystem::path& path, int code)
{
    // The code is passed in rather than read here, so callers can take errno before a later call
    // changes it.
    return std::runtime_error(
        ToUtf8(u"Не удалось " + Text(action) + u" " + QuotedPath(path) + u": " + SystemErrorText(code)));
}
