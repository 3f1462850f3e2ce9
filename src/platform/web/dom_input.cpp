/*
 * Forwards the browser's input events to the keyboard-and-mouse device held inside DomInput. The
 * constructor registers Emscripten handlers with the DomInput itself as user data, and each
 * handler passes one event on to device(). The destructor clears the same registrations with null
 * handlers. Key-down and mouse-down return the device's verdict, which tells the browser whether
 * to suppress its default action. Pointer-lock requests and the lock check go through small
 * JavaScript helpers that look up the canvas by its selector on every call.
 */
#include "platform/web/dom_input.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace cf {
namespace {

// Whether keyboard focus is in a text field, where typed letters must not move the player.
EM_JS(int, cf_focus_in_text_field, (), {
  const el = document.activeElement;
  if (!el) return 0;
  const tag = el.tagName;
  return (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || el.isContentEditable) ? 1 : 0;
});

// Requests lock, with unadjusted movement when asked. A refusal (rejected promise or a throw)
// is turned into the page's ordinary "pointerlockerror" event, so one listener hears them all.
EM_JS(void, cf_request_pointer_lock, (const char* selector, int raw), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (!canvas) return;
  const refuse = () => document.dispatchEvent(new Event('pointerlockerror'));
  try {
    // With raw, asks for unadjusted movement, meaning movement without the system's pointer
    // acceleration. The promise check lets calls that return no promise pass through.
    const p = raw ? canvas.requestPointerLock({ unadjustedMovement: true }) : canvas.requestPointerLock();
    if (p && typeof p.catch === 'function') p.catch(refuse);
  } catch (e) {
    refuse();
  }
});

// Compares the lock element with this canvas, so a lock held by any other element reads as
// unlocked.
EM_JS(int, cf_pointer_locked_to, (const char* selector), {
  return document.pointerLockElement === document.querySelector(UTF8ToString(selector)) ? 1 : 0;
});

// Stops the context menu so right-button presses stay with the game; the listener is never
// removed, not even by the destructor.
EM_JS(void, cf_prevent_context_menu, (const char* selector), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) canvas.addEventListener('contextmenu', (e) => e.preventDefault());
});

// EM_TRUE makes Emscripten prevent the browser's default for the key. The device decides this,
// given the repeat flag and whether focus is in a text field.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
  auto* in = static_cast<DomInput*>(self);
  return in->device().onKeyDown(e->code, e->repeat != 0, cf_focus_in_text_field() != 0) ? EM_TRUE : EM_FALSE;
}

// Releases always return EM_FALSE, so the page keeps its default for every key-up.
EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void* self) {
  static_cast<DomInput*>(self)->device().onKeyUp(e->code);
  return EM_FALSE;
}

}  // namespace

// A friend of DomInput, so these handlers can read canvas_ and onCanvasClick_.
struct DomInputCallbacks {
  static EM_BOOL mouseDown(int, const EmscriptenMouseEvent* e, void* self) {
    auto* in = static_cast<DomInput*>(self);
    // button uses the DOM numbering, where 0 is primary. The click callback runs only for a
    // primary press while unlocked, after the device has seen the press.
    const bool taken = in->device().onMouseDown(e->button, true);
    // Unlocked clicks go to the page: asking for the lock, or resuming from the pause.
    if (e->button == 0 && !in->device().pointerLocked() && in->onCanvasClick_) in->onCanvasClick_();
    return taken ? EM_TRUE : EM_FALSE;
  }
  static EM_BOOL mouseUp(int, const EmscriptenMouseEvent* e, void* self) {
    static_cast<DomInput*>(self)->device().onMouseUp(e->button);
    return EM_FALSE;
  }
  static EM_BOOL mouseMove(int, const EmscriptenMouseEvent* e, void* self) {
    // movementX/Y are deltas since the previous move, stamped with performance.now. The handler is
    // registered on the canvas only.
    static_cast<DomInput*>(self)->device().onMouseMove(e->movementX, e->movementY, emscripten_performance_now(), true);
    return EM_FALSE;
  }
  // Reads the current lock target instead of trusting the event, so both losing the lock and a
  // lock on another element report false.
  static EM_BOOL lockChange(int, const EmscriptenPointerlockChangeEvent*, void* self) {
    auto* in = static_cast<DomInput*>(self);
    in->device().onPointerLockChange(cf_pointer_locked_to(in->canvas_) != 0);
    return EM_FALSE;
  }
  // Hears both the browser's own lock errors and those synthesised by cf_request_pointer_lock.
  static EM_BOOL lockError(int, const void*, void* self) {
    static_cast<DomInput*>(self)->device().onPointerLockError();
    return EM_FALSE;
  }
  // Key-ups that happen while the window has no focus never arrive, so the device is told about
  // the blur.
  static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<DomInput*>(self)->device().onBlur();
    return EM_FALSE;
  }
};

// The selector is stored unowned, so its text must outlive this object. device_ is handed this
// object.
DomInput::DomInput(const char* canvasSelector, std::function<void()> onCanvasClick)
    : canvas_(canvasSelector), onCanvasClick_(std::move(onCanvasClick)), device_(this) {
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, this, EM_FALSE, onKeyDown);
  emscripten_set_keyup_callback(win, this, EM_FALSE, onKeyUp);
  // Presses count only on the canvas, but releases register on the window, so a release outside
  // the canvas still ends the press.
  emscripten_set_mousedown_callback(canvas_, this, EM_FALSE, DomInputCallbacks::mouseDown);
  emscripten_set_mouseup_callback(win, this, EM_FALSE, DomInputCallbacks::mouseUp);
  emscripten_set_mousemove_callback(canvas_, this, EM_FALSE, DomInputCallbacks::mouseMove);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                            DomInputCallbacks::lockChange);
  emscripten_set_pointerlockerror_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                           DomInputCallbacks::lockError);
  emscripten_set_blur_callback(win, this, EM_FALSE, DomInputCallbacks::blur);
  cf_prevent_context_menu(canvas_);
}

DomInput::~DomInput() {
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(win, nullptr, EM_FALSE, nullptr);
  // Canvas handlers are cleared with the same selector, so it must still name the element they
  // were set on.
  emscripten_set_mousedown_callback(canvas_, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseup_callback(win, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(canvas_, nullptr, EM_FALSE, nullptr);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_pointerlockerror_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(win, nullptr, EM_FALSE, nullptr);
}

void DomInput::requestPointerLock(bool rawMovement) { cf_request_pointer_lock(canvas_, rawMovement ? 1 : 0); }

void DomInput::exitPointerLock() { emscripten_exit_pointerlock(); }

}  // namespace cf
