// The error box: a modal dialog over the form, captioned "ueberholen", with
// the error icon, the text exactly as the library composed it (set as
// text, never as markup) and one OK button, which has the focus. OK and
// Escape close it; the focus then goes back to where it was.

const box = document.getElementById("ErrorBox");
const text = document.getElementById("ErrorText");
const ok = document.getElementById("ErrorOk");

// Resolves once the user has dismissed the box.
export function showError(message) {
  const focused = document.activeElement;
  text.textContent = message;
  box.showModal();
  ok.focus();
  text.parentElement.scrollTop = 0;
  return new Promise((resolve) => {
    box.addEventListener(
      "close",
      () => {
        text.textContent = "";
        if (focused instanceof HTMLElement && !focused.hidden) focused.focus();
        resolve();
      },
      { once: true },
    );
  });
}
