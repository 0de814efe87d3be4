// SDLApplication: the part of the SDL applications that reads the same on SDL 1.2 and SDL 2.
//
// ApplicationFrame holds what is platform-neutral; this class adds the SDL calls both
// versions spell alike: SDL_Init with its flags, ticks, the OpenGL colour attributes, the
// window icon's surface, joysticks, the cursor and SDL_image start-up, the event loop, the
// event table for keys (with one rule for repeated presses), mouse motion and release,
// joysticks and quit, and the shutdown order.
// A backend derives from it with what its SDL version really changes: the display's size,
// the window and its context, what a mouse button press means, events only it has, the
// buffer swap, the pointer warp, closing the window, and its own audio device.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ApplicationFrame.h"
#include "backend/common/SDLKeyManager.h"

class SDLApplication : public ApplicationFrame {
public:
    std::uint32_t ticks() override;

    // Translates one SDL event into calls on the current state (public for tests).
    void handleEvent(const SDL_Event& event);

protected:
    // Takes the backend's key manager, which has read keyconfig.txt.
    explicit SDLApplication(std::unique_ptr<SDLKeyManager> keyManager);

    std::string startPlatform(bool withAudio) override;
    void openJoysticks() override;
    // Also watches the X connection (XDisplayWatch), the window being open.
    void prepareInputAndImages() override;
    void pollEvents() override;
    // Closes the joysticks, then the window (closeWindow), then SDL_image and SDL.
    void shutdownPlatform() override;
    // The window gained or lost the keyboard (focusChanged); a window without it forgets the
    // keys held, whose releases go elsewhere.
    void keyboardFocusChanged(bool focused);

    // A mouse button went down.
    virtual void mouseButtonPressed(const SDL_MouseButtonEvent& event) = 0;
    // The joystick index the input names use ("Joy0..."), from an event's `which`; -1 for a
    // joystick this application has not opened. On SDL 1.2 `which` is the index itself.
    virtual int joystickIndex(int which) { return which; }
    // True when a plain joystick is played as a gamepad: axes 0 and 1 its stick, hat 0 its
    // direction pad, its buttons numbered as frame/PadButton.h has them (SDL 1.2, which knows
    // no game controllers). On SDL 2 only the pads it has a mapping for are gamepads.
    virtual bool joysticksArePads() const { return false; }
    // Drawable pixels per unit of the pointer positions events give (more than 1 only on a
    // high-density display).
    virtual float pointerScale() const { return 1.0f; }
    // An event the shared table does not know; ignored unless the backend has a use for it.
    virtual void otherEvent(const SDL_Event& event);
    // Releases the window and its context, if the backend holds them; after the joysticks
    // are closed and before SDL shuts down.
    virtual void closeWindow() {}

    // The video drivers that show a picture on a screen, in the order SDL would try them.
    // When the user names no driver (SDL_VIDEODRIVER), the first of them that starts is
    // used, and none else: the off-screen and dummy drivers would run the game unseen, the
    // text-terminal ones write to the terminal.
    virtual std::vector<const char*> screenDrivers() const = 0;
    // The one line that says there is no display, naming the display that was looked for.
    static std::string noDisplayMessage();
    // The failure text of `what` with SDL's own error.
    static std::string sdlError(const char* what);
    // Requests the colour sizes (8 bits of red, green, blue and alpha when `trueColour`,
    // else 5 bits of red, green and blue), a 16-bit depth buffer and double buffering.
    static void requestGLAttributes(bool trueColour);
    // Decodes the built-in window icon and hands it to `setIcon` as an SDL surface, which
    // lives only for that call; nothing happens when it cannot be decoded.
    static void withIconSurface(const std::function<void(SDL_Surface*)>& setIcon);

    // The opened joysticks by index; a slot of a joystick unplugged while the game runs is
    // empty until another one takes it.
    std::vector<SDL_Joystick*> joysticks;

private:
    // True when one of screenDrivers() started.
    bool startVideoOnAScreen();
    // The rows of the event table for keys and joysticks.
    void keyEvent(const SDL_KeyboardEvent& key, bool down);
    void joystickAxisMoved(const SDL_JoyAxisEvent& axis);
    void joystickButton(const SDL_JoyButtonEvent& event, bool down);
    void joystickHatMoved(const SDL_JoyHatEvent& event);

    SDLKeyManager* sdlKeys = nullptr;  // owned by the frame
    // The keys pressed and not released since, by key code. A press of a key already down is
    // the keyboard repeating it, whatever the library makes of it, and reaches no state: every
    // physical press reaches the state once.
    std::set<int> keysDown;
};
