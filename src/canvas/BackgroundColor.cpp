#include "canvas/BackgroundColor.h"

#include <QColorDialog>
#include <algorithm>

#include "osd/OsdColor.h"
#include "osd/OsdDecoder.h"
#include "platform/Dialogs.h"

namespace nimbrel {

void Menu_File_BackgroundcolorClick(QWidget* parent, OsdDecoder& decoder,
                                    const std::function<void()>& saveSettings) {
    guarded(parent, [&] {
        // Qt's colour dialog keeps 16 custom colours, not 20: the first 16
        // of the table fill them and the last four cannot be offered.
        const int offered = std::min(QColorDialog::customCount(), int(kCustomColors.size()));
        for (int i = 0; i < offered; ++i)
            QColorDialog::setCustomColor(i, colorRefToColor(kCustomColors[std::size_t(i)]));
        const std::optional<QColor> chosen =
            Dialogs::instance().chooseColor(parent, colorRefToColor(decoder.BGColor));
        if (!chosen || !chosen->isValid()) return;
        decoder.BGColor = colorToColorRef(*chosen);
        if (saveSettings) saveSettings();
        // A captured frame stays in place; the new colour shows from the next
        // clearing of the background on.
        if (decoder.FrameCaptured) return;
        decoder.ClearBackground();
        decoder.RedrawAll();
    });
}

}  // namespace nimbrel
