#ifndef APPINSTALLER_ACCESSIBILITY_H
#define APPINSTALLER_ACCESSIBILITY_H

class QWidget;

namespace appinstaller {
namespace accessibility {

// Screen readers learn what a widget is from its class. Some of ours are drawn by
// style sheets as something their class does not tell: these functions give them
// the role a user would expect. Name and description stay the widget's
// accessibleName and accessibleDescription.

// The track of a bar drawn with style sheets, presented as a progress bar from 0 to
// 100 per cent, starting at 0.
void presentAsProgressBar(QWidget *track);
// The bar's new value, announced to screen readers.
void setProgressValue(QWidget *track, int percent);

// A button that only shows a picture and does nothing when pressed, presented as the
// picture it is.
void presentAsGraphic(QWidget *widget);

} // namespace accessibility
} // namespace appinstaller

#endif
