// Placeholders until the entry, listing and file screens land; each is replaced by its own file.
#include "roster/entry.h"
#include "roster/files.h"
#include "roster/listing.h"
#include "roster/screening.h"
#include "roster/screens.h"

namespace roster {

void AskToSave(Context&) {}
void SaveRoster(Context&) {}
void NamingScreen(Context&) {}
void LoadRoster(Context&) {}
void ReloadRoster(Context&) {}

}  // namespace roster
