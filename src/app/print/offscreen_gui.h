// Text layout and PDF writing need a QGuiApplication; a headless tool has
// no display. This makes one on the "offscreen" platform unless the process
// has an application already; it lives until the process ends, since Qt does
// not promise a second application after a first one is gone.
#pragma once

void EnsureGuiApplication();
