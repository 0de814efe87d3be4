// BlendMode: a caller-supplied GL blend state, selected through Drawer::setBlendMode.
//
// The drawer only keeps a pointer to each registered mode and never deletes it; the
// caller keeps the object alive for as long as the drawer may use it.
#pragma once

class BlendMode {
public:
    virtual ~BlendMode() = default;
    // Sets whatever GL blend state this mode stands for.
    virtual void apply() = 0;
};
