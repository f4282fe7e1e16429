// What the page's commands do (the buttons', the keys' and the tests'), and
// the core's command table read for the keys, tooltips and the key list.
//
// Contract: makeCommands(page) returns the commands, each one call a
// button or a key makes; they act through the core and mark page.dirty for
// the next frame to paint. readCommands(page) is the command table with
// its keys parsed into chords. Nothing is kept here.
import { clampedBytes, int32s, ruleError, toCore } from "./binding.js";
import { linkToBoard, stopLinkRun } from "./link.js";
import { copyText, download } from "./patterns.js";
import { isRunning, restartRate, setDelay, setRunning } from "./runloop.js";
import { $, paint, sentence, showMessage, showRunning } from "./view.js";

export function makeCommands(page) {
  const api = page.api;
  return {
    run() { setRunning(page, true); },
    stop() { setRunning(page, false); },
    runOrStop() { setRunning(page, !isRunning(page)); },
    // Step, a tail and undo end a run: the session decides, and the page
    // shows it at the next frame.
    step() {
      api.stepOnce();
      page.dirty = true;
    },
    undo() { restore(page, api.undo); },
    redo() { restore(page, api.redo); },
    reset(kind) {
      stopLinkRun(page, false);
      api.reset(kind);
      page.dirty = true;
    },
    speed(by) {
      const speed = $("speed");
      speed.value = String(Math.min(page.limits.pause, Math.max(0, Number(speed.value) + by)));
      setDelay(page, Number(speed.value));
    },
    tail(length) {
      api.setTail(length);
      $("tail").value = String(api.tail());
      page.dirty = true;
    },
    stopWhenSettled() {
      api.setStopWhenSettled(api.stopWhenSettled() === 1 ? 0 : 1);
      page.dirty = true;
    },
    liveMarks() {
      page.view.liveMarks = !page.view.liveMarks;
      api.setLiveMarks(page.view.liveMarks ? 1 : 0);
      page.dirty = true;
    },
    colours(place) {
      api.setColours(place);
      $("colours").value = String(api.colours());
      page.dirty = true;
    },
    nextColours() {
      this.colours((api.colours() + 1) % $("colours").options.length);
    },
    calm(on) {
      page.view.calm = on;
      $("calm").checked = on;
      if (!on) {
        $("fade").style.opacity = "0";
      }
      page.dirty = true;
    },
    rule(text) {
      stopLinkRun(page, false);
      const error = ruleError(page, text);
      const size = error === "" ? toCore(page, text, page.limits.ruleBytes) : -1;
      const done = size >= 0 && api.setRule(size) === 1;
      showMessage(done ? "" : sentence(error === "" ? api.message() : error));
      page.dirty = true;
      return done;
    },
    copy() {
      const rle = api.copyRle();
      copyText(rle);
      return rle;
    },
    // The counter's Return: the board runs to the generation typed, as one
    // action; "" when it does, otherwise what is wrong with the text.
    goTo(text) {
      // A text too long for the core is no generation either: read as none.
      const started = api.goTo(Math.max(0, toCore(page, text, page.limits.patternBytes)));
      if (started < 0) {
        return api.message();
      }
      if (started === 1) {
        restartRate(page);
        showRunning(page);
      }
      return "";
    },
    // The key list, from the same table as the window's F1 list.
    help() {
      const table = $("keys-table");
      table.replaceChildren();
      for (const command of readCommands(page)) {
        const row = table.insertRow();
        const keys = row.insertCell();
        command.shown.split(", ").filter((key) => key !== "").forEach((key, k) => {
          if (k > 0) {
            keys.append(", ");
          }
          keys.appendChild(document.createElement("b")).textContent = key;
        });
        row.insertCell().textContent = command.does;
      }
      $("keys-rules").textContent = api.dyingStatesHelp();
      const dialog = $("keys");
      if (!dialog.open) {
        dialog.showModal();
      }
    },
    // The board as the core paints it, one canvas pixel a picture pixel.
    downloadPicture() {
      paint(page);
      $("board").toBlob((blob) => download(blob, "tintwheel.png"), "image/png");
    },
    downloadRle() {
      download(new Blob([api.copyRle()], { type: "text/plain" }), "tintwheel.rle");
    },
    // Every cell's value, fading ones included, as the window's Save writes
    // them; the tail and the rule are the board's, not the file's.
    downloadWorld() {
      download(new Blob([api.worldFile()], { type: "text/plain" }), "tintwheel-world.txt");
    },
    // The beginning world as the window's Beginning World Save writes it.
    downloadBeginningWorld() {
      download(new Blob([api.beginningWorldFile()], { type: "text/plain" }), "tintwheel-beginning.txt");
    },
    // An animation by the desktop's own writers, with the options of the
    // window's export dialog (options: webp, closed, generations,
    // frameMilliseconds, forever, scale, marks). It is written in one go:
    // bounded by the core's limits (10 000 frames, a loop looked for up
    // to 1 000 000 generations), said in the message line while it is
    // written, once the line has been painted. Resolves to the file's name,
    // or "" when nothing was written and the message says why.
    downloadAnimation(options) {
      const kind = options.webp ? "WebP" : "GIF";
      showMessage("Writing the " + kind + (options.closed ? " of one whole loop" : " of " + options.generations +
                  " generations") + "…");
      return new Promise((resolve) => {
        requestAnimationFrame(() => setTimeout(() => {
          const size = api.exportAnimation(options.webp ? 1 : 0, options.generations, options.frameMilliseconds,
                                           options.forever ? 1 : 0, options.closed ? 1 : 0, options.scale,
                                           options.marks ? 1 : 0);
          if (size === 0) {
            showMessage(sentence("No " + kind + " was written: " + api.message()));
            resolve("");
            return;
          }
          const name = "tintwheel" + (options.closed ? "-loop" : "") + (options.webp ? ".webp" : ".gif");
          const bytes = clampedBytes(page, api.animationBytes(), size).slice();
          download(new Blob([bytes], { type: options.webp ? "image/webp" : "image/gif" }), name);
          showMessage("");
          resolve(name);
        }, 0));
      });
    },
    // The core's bounds of an animation: generations ahead, how far a loop
    // is looked for, the shortest and longest frame.
    animationLimits() {
      const [generations, loopSearch, shortest, longest] = int32s(page, api.animationLimits(), 4);
      return { generations, loopSearch, shortest, longest };
    },
    link() {
      const url = linkToBoard(page);
      const field = $("link-text");
      field.value = url;
      field.hidden = false;
      field.select();
      copyText(url);
      return url;
    },
  };
}

// Undo or redo; the tail slider follows a board that came back.
function restore(page, move) {
  if (move()) {
    $("tail").value = String(page.api.tail());
    page.dirty = true;
  }
}

// The page's commands from the core's table: its id, its keys (parsed
// from their portable text) and its control roles.
export function readCommands(page) {
  return page.api.commands().split("\n").filter((line) => line !== "").map((line) => {
    const [id, shown, keys, does, roles] = line.split("\t");
    return {
      id, shown, does,
      keys: keys === "" ? [] : keys.split("; ").map(parseChord),
      roles: roles === "" ? [] : roles.split(", "),
    };
  });
}

// "Ctrl+Shift+Z", "Num++": modifiers, each followed by "+", then the key.
function parseChord(text) {
  const chord = { ctrl: false, shift: false, alt: false, keypad: false, key: text };
  const names = { "Ctrl+": "ctrl", "Shift+": "shift", "Alt+": "alt", "Num+": "keypad" };
  for (let more = true; more;) {
    more = false;
    for (const [prefix, flag] of Object.entries(names)) {
      if (chord.key.length > prefix.length && chord.key.startsWith(prefix)) {
        chord[flag] = true;
        chord.key = chord.key.slice(prefix.length);
        more = true;
      }
    }
  }
  return chord;
}
