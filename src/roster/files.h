#pragma once
// Roster files: the save question, saving (naming the file first when needed), loading and
// reloading.
#include "roster/context.h"

namespace roster {

void AskToSave(Context& ctx);
void SaveRoster(Context& ctx);
void NamingScreen(Context& ctx);
void LoadRoster(Context& ctx);
void ReloadRoster(Context& ctx);

}  // namespace roster
