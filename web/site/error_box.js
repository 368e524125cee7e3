// The error box: a modal dialog over the form, captioned "ueberholen", with
// the error icon, the text exactly as the library composed it (set as
// text, never as markup) and one OK button, which has the focus. OK and
// Escape close it; the focus then goes back to where it was.
//
// A screen reader hears its title and text once as it opens, and hears
// where the focus goes after it, as on the desktop. Orca (Debian 12's 43)
// presents a focus change silently when the object it last had in focus
// has gone from the accessibility tree: "Rechnen", hidden as "Neue Werte"
// takes its place, or the box's own OK as the box closes. A focused dialog
// it presents whatever came before, with its name and text; so the box
// takes the focus itself first and gives it to OK two frames later, and
// as it closes it stays in the tree, unseen, until the focus is back. It
// is a plain dialog: Chromium adds an alertdialog to the tree twice as it
// opens, and Orca presents an alert each time.

const box = document.getElementById("ErrorBox");
const text = document.getElementById("ErrorText");
const ok = document.getElementById("ErrorOk");

// Resolves once two frames have been rendered, and with them the
// accessibility events of what changed before.
const twoFrames = () => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(resolve));
});

let closing = null;

function close() {
  box.classList.add("closing");
  box.close();
}

ok.addEventListener("click", close);
box.addEventListener("cancel", (event) => {
  event.preventDefault();
  close();
});

// Resolves once the user has dismissed the box and the focus is back.
export async function showError(message) {
  await closing;
  const focused = document.activeElement;
  text.textContent = message;
  box.showModal();
  box.focus();
  text.parentElement.scrollTop = 0;
  await twoFrames();
  if (box.open && document.activeElement === box) ok.focus();
  await new Promise((resolve) => box.addEventListener("close", resolve, { once: true }));
  if (focused instanceof HTMLElement && !focused.hidden) focused.focus();
  closing = twoFrames().then(() => {
    box.classList.remove("closing");
    text.textContent = "";
  });
  await closing;
}
