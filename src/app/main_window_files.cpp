// Opening and saving the project from the main window.
#include "app/main_window.h"

#include "persist/project_open.h"
#include "persist/project_save.h"

void TForm2::openProject()
{
    runCommand([this] {
        if (OpenProject(project_, *dialogs_))
            refreshAfterReset();
    });
}

void TForm2::saveProject()
{
    runCommand([this] { SaveProject(project_, *dialogs_); });
}
