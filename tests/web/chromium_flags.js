// Chromium's switches for the page's tests (browser.js) and Lighthouse's
// audit, beside those puppeteer or Lighthouse add: without the network
// services a closed machine cannot reach, without a GPU, and with shared
// memory in /tmp rather than in /dev/shm, which a container keeps small.
// Chromium will not start as root with its sandbox; any other user keeps it.
export const CHROMIUM_FLAGS = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-dev-shm-usage", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];
