// Patterns in and out: text or a file opened onto the board (a file's bytes
// read by the core, gzipped or not), text pasted or dropped as the pattern
// to stamp, and the board handed back as a download or through the clipboard.
//
// Contract: every way in reads through the core and says in the message
// line why something is not a pattern; what it changes is marked in
// page.dirty (and the outline in page.view). Nothing is kept here.
import { shownText, toCore, int32s } from "./binding.js";
import { stopLinkRun } from "./link.js";
import { $, sentence, setOutline, showMessage } from "./view.js";

// Reads the first size bytes of the core's text buffer as a pattern and
// places it on a dead board (or, where worldFiles, as a desktop world
// file): "" when done, otherwise why not. It ends a link's run to its
// generation: the new board is not run on.
function readInCore(page, size, worldFiles = true) {
  if (size < 0) {
    return "it is too long to be a pattern for a 100 x 100 board";
  }
  if (!page.api.openPattern(size, worldFiles ? 1 : 0)) {
    return page.api.message();
  }
  page.dirty = true;
  return "";
}

// The message on what was read from source: why it is not a pattern, or
// what a world file that opened lacks.
function showOpened(page, error, source) {
  const lacks = error === "" ? page.api.message() : "";
  showMessage(error !== "" ? sentence(source + " is not a pattern Tintwheel can open: " + error)
    : lacks !== "" ? sentence(source + " is on the board as far as it goes. " + lacks) : "");
  return error === "";
}

// readInCore of text, for the user's own pattern: the reason is shown.
export function openPattern(page, text, source) {
  if (text.trim() === "") {
    stopLinkRun(page, false);
    showMessage(source + " has no pattern.");
    return false;
  }
  stopLinkRun(page, false);
  return showOpened(page, readInCore(page, toCore(page, text, page.limits.patternBytes)), source);
}

// Text pasted or dropped becomes the pattern the right button stamps, the
// creature list's last item, as in the window; its outline follows the
// pointer over the board until its first stamp or Escape. The board is
// left as it is. Whether it was a pattern; otherwise the message says why.
export function pastePattern(page, text, source) {
  if (text.trim() === "") {
    showMessage(source + " has no pattern.");
    return false;
  }
  return pasteInCore(page, toCore(page, text, page.limits.patternBytes), source);
}

// The first size bytes of the core's text buffer as the pattern to stamp.
function pasteInCore(page, size, source) {
  const api = page.api;
  if (size < 0 || !api.paste(size)) {
    showMessage(sentence(source + " holds no pattern Tintwheel can read: " +
      (size < 0 ? "it is too long to be a pattern for a 100 x 100 board" : api.message())));
    return false;
  }
  showMessage("");
  const chooser = $("creature");
  const index = api.pastedIndex();
  if (chooser.options.length <= index) {
    chooser.add(new Option("", String(index)));
  }
  chooser.options[index].text = api.pastedName();
  chooser.value = String(index);
  const [width, height] = int32s(page, api.pastedSize(), 2);
  setOutline(page, { width, height });
  return true;
}

// The first size bytes of the core's text buffer as the beginning world, as
// the window's Beginning World Open: the board runs on; Beginning World
// brings it back.
function openBeginningInCore(page, size, source) {
  const error = size < 0 ? "it is too long to be a pattern for a 100 x 100 board"
    : page.api.openBeginning(size) ? "" : page.api.message();
  showOpened(page, error, source);
  page.dirty = true;
  return error === "";
}

// A file's bytes go to the core as they are, gzipped or not, and are read
// there as the desktop reads a file: the same bounds and the same answers.
// into: "board" (opened onto it), "beginning" (the beginning world) or
// "stamp" (the pattern the right button stamps).
export function openFile(page, file, into = "board") {
  const name = shownText(page, file.name);
  if (file.size > page.limits.patternBytes) {
    showMessage(name + " is larger than " + (page.limits.patternBytes >> 20) + " MB, too large for a pattern.");
    return;
  }
  file.arrayBuffer().then((contents) => {
    const bytes = new Uint8Array(contents);
    const buffer = page.api.textBuffer(bytes.length);
    if (buffer !== 0) {
      page.module.HEAPU8.set(bytes, buffer);
    }
    const size = buffer === 0 ? -1 : bytes.length;
    if (into === "beginning") {
      openBeginningInCore(page, size, name);
    } else if (into === "stamp") {
      pasteInCore(page, size, name);
    } else {
      stopLinkRun(page, false);
      showOpened(page, readInCore(page, size), name);
    }
  }, () => showMessage(name + " cannot be read."));
}

export function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export function copyText(text) {
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(text).catch(() => copyBySelection(text));
  } else {
    copyBySelection(text);
  }
}

function copyBySelection(text) {
  const area = document.createElement("textarea");
  area.value = text;
  document.body.appendChild(area);
  area.select();
  document.execCommand("copy");
  area.remove();
}
