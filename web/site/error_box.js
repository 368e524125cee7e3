// The error box: a modal dialog over the form, captioned "ueberholen", with
// the error icon, the text exactly as the library composed it (set as
// text, never as markup) and one OK button. The box itself has the focus,
// and OK is drawn as the focused button: Enter and Space on the box press
// OK, Tab moves the focus onto it, and OK and Escape close the box; the
// focus then goes back to where it was.
//
// A screen reader hears its title and text once as it opens, and hears
// where the focus goes after it, as on the desktop. Orca (Debian 12's 43)
// presents a focus change on a control silently when the object it last
// had in focus has gone from the accessibility tree: "Rechnen", hidden as
// "Neue Werte" takes its place, or the box as it closes. A focused dialog
// it presents whatever came before, with its name and text. Its events
// come late on a busy machine, and of two focus changes queued together
// it presents only the later one, so the box takes the focus in one change
// and keeps it (the change on to OK could reach Orca before the box's own
// and leave the box unheard). Closed, the box stays in the tree, unseen,
// until the user's next key or pointer press, so that the object last in
// focus is still there whenever the focus change back reaches Orca. It is
// a plain dialog: Chromium adds an alertdialog to the tree twice as it
// opens, and Orca presents an alert each time.

const box = document.getElementById("ErrorBox");
const text = document.getElementById("ErrorText");
const ok = document.getElementById("ErrorOk");

// Where the focus goes back to as the box closes: at once, before any
// further input can reach the page.
let returnTo = null;

function close() {
  box.classList.add("closing");
  box.close();
  if (returnTo instanceof HTMLElement && !returnTo.hidden) returnTo.focus();
  returnTo = null;
}

// The closed box leaves the accessibility tree.
function gone() {
  if (!box.classList.contains("closing")) return;
  box.classList.remove("closing");
  text.textContent = "";
}

ok.addEventListener("click", close);
box.addEventListener("cancel", (event) => {
  event.preventDefault();
  close();
});
// A held key repeats its keydown, and a repeat of the key that pressed
// Rechnen would close the box the moment it opened.
box.addEventListener("keydown", (event) => {
  if (event.target !== box || (event.key !== "Enter" && event.key !== " ")) return;
  event.preventDefault();
  if (!event.repeat) close();
});
// Seen before the press has any effect, so that Tab skips the closed box's
// OK and nothing lies under the pointer. A repeat of the key that closed
// the box is no new input.
for (const type of ["keydown", "pointerdown"]) {
  window.addEventListener(type, (event) => { if (!event.repeat) gone(); }, { capture: true });
}

// Resolves once the user has dismissed the box and the focus is back.
export async function showError(message) {
  gone();
  returnTo = document.activeElement;
  text.textContent = message;
  box.showModal();
  box.focus();
  text.parentElement.scrollTop = 0;
  await new Promise((resolve) => box.addEventListener("close", resolve, { once: true }));
}
