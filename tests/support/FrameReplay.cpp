// FrameReplay: recorded drawing calls into a real drawer.
#include "support/FrameReplay.h"

// Plays a recorded list of calls into the given drawer, choosing the method by each call's
// operation name. Calls that set state, such as translate and setBlendMode, go through in their
// recorded place among the draws, so the list must keep its order. One record type serves all
// operations, so a field's role depends on the operation: value is an argument of the text calls
// but the uniform's value in setUniform. A name without a branch is passed over, so a new
// operation needs its own.
void FrameReplay::replay(const std::vector<DrawerCall>& calls, Drawer& d) {
    for (const DrawerCall& c : calls) {
        const std::string& op = c.operation;
        if (op == "beginFrame") {
            d.beginFrame();
        } else if (op == "endFrame") {
            d.endFrame();
        } else if (op == "drawSprite") {
            d.drawSprite(c.name, c.pos, c.scale, c.colour, c.alpha);
        } else if (op == "drawSpriteRotated") {
            d.drawSpriteRotated(c.name, c.pos, c.angle, c.pivot, c.scale, c.colour, c.alpha);
        } else if (op == "drawSpritePart") {
            d.drawSpritePart(c.name, c.pos, c.offset, c.fraction, c.scale, c.colour, c.alpha);
        } else if (op == "drawTiled") {
            d.drawTiled(c.name, c.pos, c.size, c.textureOrigin, c.textureSize, c.colour, c.alpha);
        } else if (op == "drawCachedText") {
            // Calls recorded with the same layout value are handed the same entry of layouts,
            // across the frames of the list too; drawText takes no such entry.
            d.drawCachedText(c.text, c.name, layouts[c.layout], c.pos, c.maxWidth, c.alignment, c.value,
                             c.colour, c.alpha);
        } else if (op == "drawText") {
            d.drawText(c.text, c.name, c.pos, c.maxWidth, c.alignment, c.value, c.colour, c.alpha);
        } else if (op == "drawLine") {
            d.drawLine(c.name, c.pos, c.size, c.colour, c.alpha);
        } else if (op == "drawRibbon") {
            d.drawRibbon(c.name, c.points, c.halfWidths, c.colours, c.alphas);
        } else if (op == "fillRect") {
            d.fillRect(c.pos, c.size, c.colour, c.alpha);
        } else if (op == "fillRectGradient") {
            d.fillRectGradient(c.pos, c.size, c.colour, c.secondColour, c.alpha, c.secondAlpha);
        } else if (op == "translate") {
            d.translate(c.pos);
        } else if (op == "rotateAbout") {
            d.rotateAbout(c.angle, c.pivot);
        } else if (op == "setSubViewport") {
            d.setSubViewport(c.pos, c.size);
        } else if (op == "resetViewport") {
            d.resetViewport();
        } else if (op == "setBlendMode") {
            // The record keeps the blend mode as a plain number, so it must follow Blending's own
            // numbering.
            d.setBlendMode(Blending{c.number});
        } else if (op == "useShaderProgram") {
            d.useShaderProgram(c.name);
        } else if (op == "setUniform") {
            d.setUniform(c.name, c.value);
        } else if (op == "beginRenderToImage") {
            d.beginRenderToImage();
        } else if (op == "endRenderToImage") {
            d.endRenderToImage();
        }
    }
}
