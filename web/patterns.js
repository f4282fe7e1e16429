// Patterns in and out: text or a file opened onto the board, text pasted or
// dropped as the pattern to stamp, gzipped files inflated within bounds, and
// the board handed back as a download or through the clipboard.
//
// Contract: every way in reads through the core and says in the message
// line why something is not a pattern; what it changes is marked in
// page.dirty (and the outline in page.view). Nothing is kept here.
import { shownText, toCore, int32s } from "./binding.js";
import { stopLinkRun } from "./link.js";
import { $, sentence, setOutline, showMessage } from "./view.js";

// Reads text as a pattern and places it on a dead board (or, where
// worldFiles, as a desktop world file): "" when done, otherwise why not.
// It ends a link's run to its generation: the new board is not run on.
function readPattern(page, text, worldFiles = true) {
  stopLinkRun(page, false);
  const size = toCore(page, text, page.limits.patternBytes);
  if (size < 0) {
    return "it is too long to be a pattern for a 100 x 100 board";
  }
  if (!page.api.openPattern(size, worldFiles ? 1 : 0)) {
    return page.api.message();
  }
  page.dirty = true;
  return "";
}

// readPattern for the user's own pattern: the reason is shown.
export function openPattern(page, text, source) {
  if (text.trim() === "") {
    stopLinkRun(page, false);
    showMessage(source + " has no pattern.");
    return false;
  }
  const error = readPattern(page, text);
  // A world file that lacks something opens as far as it goes, and says so.
  const lacks = error === "" ? page.api.message() : "";
  showMessage(error !== "" ? sentence(source + " is not a pattern Tintwheel can open: " + error)
    : lacks !== "" ? sentence(source + " is on the board as far as it goes. " + lacks) : "");
  return error === "";
}

// Text pasted or dropped becomes the pattern the right button stamps, the
// creature list's last item, as in the window; its outline follows the
// pointer over the board until its first stamp or Escape. The board is
// left as it is. Whether it was a pattern; otherwise the message says why.
export function pastePattern(page, text, source) {
  const api = page.api;
  if (text.trim() === "") {
    showMessage(source + " has no pattern.");
    return false;
  }
  const size = toCore(page, text, page.limits.patternBytes);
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

export function openFile(page, file) {
  const name = shownText(page, file.name);
  file.slice(0, 2).arrayBuffer().then((head) => {
    const bytes = new Uint8Array(head);
    if (bytes.length === 2 && bytes[0] === 0x1F && bytes[1] === 0x8B) {
      inflated(page, file, name).then((text) => {
        if (text !== null) {
          openPattern(page, text, name);
        }
      });
      return;
    }
    if (file.size > page.limits.patternBytes) {
      showMessage(name + " is too long to be a pattern for a 100 x 100 board.");
      return;
    }
    file.text().then((text) => openPattern(page, text, name), () => showMessage(name + " cannot be read."));
  }, () => showMessage(name + " cannot be read."));
}

// A gzipped file's text (Golly's collection keeps patterns so), inflated
// by the browser no further than a pattern's text may go, so that a small
// file that inflates to gigabytes is refused; null, with a message, when
// it is not read.
async function inflated(page, file, name) {
  const most = page.limits.patternBytes;
  const reader = file.stream().pipeThrough(new DecompressionStream("gzip")).getReader();
  const parts = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      size += value.length;
      if (size > most) {
        reader.cancel();
        showMessage(name + " is compressed and inflates to more than " + (most >> 20) +
          " MB, too large for a pattern.");
        return null;
      }
      parts.push(value);
    }
  } catch (error) {
    showMessage(name + " is compressed with gzip but damaged.");
    return null;
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  // A file inside a file is not read again, as on the desktop: one layer is
  // what gzip makes.
  if (bytes.length >= 3 && bytes[0] === 0x1F && bytes[1] === 0x8B && bytes[2] === 8) {
    showMessage(name + " is not a pattern Tintwheel can open: the file is compressed twice.");
    return null;
  }
  return new TextDecoder().decode(bytes);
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
