// The small icon of a file type for a name, decided by the name alone: the file is never looked for.
#pragma once

#include <QString>

namespace zr {

class SmallImageList;

class CUseShGetFileInfo {
public:
    virtual ~CUseShGetFileInfo() = default;

    // The shared small-icon list that GetIconIndex refers to; never to be destroyed by its user.
    SmallImageList* GetSmallImageList() const;
    // The index of the icon for a file of this name, by the type its extension gives; UI thread only.
    int GetIconIndex(const QString& name) const;
};

} // namespace zr
