#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/geometry.h"

namespace platform {

enum class ControlKind { Static, GroupBox, PushButton, CheckBox, RadioButton, Edit, Trackbar, DropDown, Tab, ListView };

// Control styles, combined as bits.
inline constexpr uint32_t kStyleDefault = 0x01;   // the button Enter presses
inline constexpr uint32_t kStyleGroup = 0x02;     // starts a radio group (and a group of arrow keys)
inline constexpr uint32_t kStyleTabStop = 0x04;   // Tab stops here
inline constexpr uint32_t kStylePassword = 0x08;  // an edit that shows asterisks
inline constexpr uint32_t kStyleReadOnly = 0x10;  // an edit that cannot be typed into
inline constexpr uint32_t kStyleDisabled = 0x20;
inline constexpr uint32_t kStyleHidden = 0x40;
inline constexpr uint32_t kStyleSortAscending = 0x80;  // a list view keeps its items sorted by text

// One control of a template. Texts are UTF-8; rectangles are in dialog units.
struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int32_t id = 0;
    std::string text;
    Rect rect;
    uint32_t styles = 0;
    int32_t limit = 0;                   // an edit's character limit; 0 takes the default
    int32_t rangeMin = 0, rangeMax = 0;  // a trackbar's range
    int32_t tickStep = 0;                // a trackbar's tick marks every so many positions; 0 none
};

// A dialog resource: the size is in dialog units of the template's font.
struct DialogTemplate {
    int32_t id = 0;
    std::string title;
    Size size;
    std::string fontFace = "MS Sans Serif";
    int32_t fontPoints = 8;
    std::vector<ControlTemplate> controls;
};

// The program's dialog resources, filled at start-up by the parts that own them.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
// Null, with an error in the log, when no template has that id.
const DialogTemplate* FindDialogTemplate(int32_t id);

}  // namespace platform
