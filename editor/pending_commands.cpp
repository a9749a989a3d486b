// Commands not built yet: each shows the toolkit's "not yet implemented" box at its position.
// The file that builds a command takes its stub out of here.
#include "editor/commands.h"

#include "model/configuration.h"
#include "toolkit/dialogs.h"
