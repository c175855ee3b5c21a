// What the launcher core draws on and moves: the mascot window's surfaces.
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Form.h"

namespace launcher {

class MascotView {
public:
    virtual ~MascotView() = default;
    virtual platform::Form& Window() = 0;
    virtual platform::PictureBox& Balloon() = 0;    // the speech balloon with the rows
    virtual platform::PictureBox& Character() = 0;  // the maid
    virtual platform::PictureBox& IconBox() = 0;    // the icon on her board
    virtual platform::Shape& Marker() = 0;          // the cursor marker in the balloon
};

}  // namespace launcher
