// The name an entry of the list will be saved under. The list shows each stored name byte as the character of the
// same value (a UTF-8 "café" reads "cafÃ©"); the save decodes the bytes (UTF-8, else code page 437) and, when it
// saves files, makes a safe path of them inside the output folder.
#pragma once

#include "recover/RecoveryRequest.h"

#include <QString>

namespace zr {

class SavedName {
public:
    // listName: the name as the list shows it; entryNumber: the entry's place, from 1, for a name that leaves
    // nothing ("unnamed-<n>").
    static QString Of(const QString& listName, int entryNumber, recover::OutputForm form);
};

} // namespace zr
