// Import of a Tarvel project: the structure description the user picks, the
// output list file (".vyh") and the logic file (".lgk") beside it.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "text/text_file.h"

struct TarvelCompanions {
    Path outputList; // the picked path without its last three characters, + "vyh"
    Path logic;      // likewise + "lgk"
};
TarvelCompanions TarvelCompanionFiles(const Path& picked);

// The command: asks for the file, then imports it. Cancelling changes nothing.
void ImportTarvel(Project& project, UserDialogs& dialogs);
// Imports a given file (the project is reset first). False when the import
// was refused or a logic line or binding could not be taken over as it stands.
bool ImportTarvelFile(Project& project, const Path& picked, MessageSink& messages);

// Sets every block output's source from the output list: an entry
// "source=output text" binds every present output whose text, trimmed, is
// the output text; a "ВОД" source is padded to three digits.
void DeriveOutputSources(Project& project);
