#pragma once
// Pictures of the window's parts for the guide, grabbed from the program's
// own widgets offscreen: the main window is built as at start-up (with a
// temporary per-user folder, so no user's cache is read or written), its
// page gets the cells the guide gives, and each part is grabbed.

#include <QImage>
#include <QString>
#include <map>
#include <string>
#include <vector>

class GuidePictures
{
public:
    // Ids: "window", "toolbar", "panel", "page", "log", "error".
    static const std::vector<std::string>& ids();

    // Builds the window in the current folder (which must hold the
    // program's icons/ and config/) and grabs every part, each no wider than
    // it can be read at the text width (GuideDocument::kReadableScale) but
    // the overview of the whole window; the
    // tool bar and the panel, wider than the text, are cut at gaps between
    // their controls into rows. cells are "A1 = text" lines set into the
    // page before the grab; errorScript is a script whose refused edit
    // fills the error window, which is grown to show the whole report.
    GuidePictures(const std::vector<std::string>& cells, const std::string& errorScript, int textWidth);

    // Whether the picture shows the whole window, which is set at the text
    // width whatever its scale: the guide shows each of its parts at a
    // readable scale beside.
    static bool overview(const std::string& id);

    // The picture of that id; a null image for an unknown id.
    QImage picture(const std::string& id) const;

private:
    std::map<std::string, QImage> m_pictures;
};
