// Input: the controls, the keys (from the core's command table), the mouse
// on the board, the clipboard's copy and paste, drops and the window's size.
//
// Contract: wireInput(page, commands) is called once, after the core is
// up; every listener turns an event into a command or a core call and marks
// page.dirty, or moves the outline kept in page.view. The keys belong to
// the board unless a field or a chooser has them; handBackKeys gives them
// back. Nothing is kept here.
import { ruleError } from "./binding.js";
import { readCommands } from "./commands.js";
import { stopLinkRun } from "./link.js";
import { openFile, pastePattern } from "./patterns.js";
import { setDelay } from "./runloop.js";
import { $, drawOutline, fitBoard, sentence, setOutline, showMessage } from "./view.js";

// The elements of the table's control roles where their ids differ.
const roleElements = { run: ["run", "play"], rule: ["rule-shown"] };

// The cell under a mouse event, whether or not it is on the board.
function cellAt(page, event) {
  const rect = $("board").getBoundingClientRect();
  const side = page.api.boardPixels();
  const x = Math.floor(((event.clientX - rect.left) * side) / rect.width / page.limits.cellPixels);
  const y = Math.floor(((event.clientY - rect.top) * side) / rect.height / page.limits.cellPixels);
  return { x, y };
}

export function wireInput(page, commands) {
  const api = page.api;
  const board = $("board");

  // Escape also stops a link's run, before the key table sees it.
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && page.link.target >= 0) {
      stopLinkRun(page, true);
    }
  }, true);

  $("run").addEventListener("click", commands.run);
  $("stop").addEventListener("click", commands.stop);
  $("step").addEventListener("click", commands.step);
  $("play").addEventListener("click", commands.runOrStop);
  $("random").addEventListener("click", () => commands.reset(1));
  $("dead").addEventListener("click", () => commands.reset(0));
  $("beginning").addEventListener("click", () => commands.reset(2));
  $("speed").max = String(page.limits.pause);
  $("tail").max = String(page.limits.tail);
  $("speed").addEventListener("input", () => setDelay(page, Number($("speed").value)));
  $("tail").addEventListener("input", () => commands.tail(Number($("tail").value)));
  $("undo").addEventListener("click", commands.undo);
  $("redo").addEventListener("click", commands.redo);
  $("copy").addEventListener("click", commands.copy);
  $("link").addEventListener("click", commands.link);
  $("picture").addEventListener("click", commands.downloadPicture);
  $("download-rle").addEventListener("click", commands.downloadRle);
  $("download-world").addEventListener("click", commands.downloadWorld);
  $("open").addEventListener("click", () => $("file").click());
  $("open-beginning").addEventListener("click", () => $("beginning-file").click());
  $("save-beginning").addEventListener("click", commands.downloadBeginningWorld);
  // The board's file, the beginning world's and a pattern to stamp.
  for (const [id, into] of [["file", "board"], ["beginning-file", "beginning"], ["pattern-file", "stamp"]]) {
    $(id).addEventListener("change", () => {
      const file = $(id).files[0];
      if (file) {
        openFile(page, file, into);
      }
      $(id).value = "";
    });
  }
  wireAnimation(page, commands);

  const rules = $("rule-choice");
  rules.add(new Option("Other", ""));
  rules.options[0].disabled = true;
  for (const line of api.namedRules().split("\n").filter((line) => line !== "")) {
    const [name, spelling] = line.split("\t");
    rules.add(new Option(name + " (" + spelling + ")", spelling));
  }
  rules.addEventListener("change", () => commands.rule(rules.value));
  // The rule field says why its text is not a rule while it is typed, as
  // the desktop's rule dialog does; Enter uses it.
  const ruleText = $("rule-text");
  ruleText.addEventListener("input", () => {
    const text = ruleText.value.trim();
    const error = text === "" ? "" : ruleError(page, text);
    $("rule-note").textContent = text === "" ? "" : error === "" ? "Enter to run it" : error;
    ruleText.setAttribute("aria-invalid", error === "" ? "false" : "true");
  });
  ruleText.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && ruleText.value.trim() !== "" && ruleError(page, ruleText.value.trim()) === "") {
      commands.rule(ruleText.value.trim());
      ruleText.value = "";
      $("rule-note").textContent = "";
      handBackKeys(page);
    }
  });

  const colours = $("colours");
  api.coloursNames().split("\n").filter((line) => line !== "").forEach((line, place) => {
    colours.add(new Option(line.split("\t")[1], String(place)));
  });
  colours.addEventListener("change", () => {
    commands.colours(Number(colours.value));
    handBackKeys(page);
  });
  $("calm").addEventListener("change", () => {
    commands.calm($("calm").checked);
    handBackKeys(page);
  });

  const chooser = $("creature");
  for (let i = 0; i < api.creatureCount(); ++i) {
    chooser.add(new Option(api.creatureName(i), String(i)));
  }
  // A pick from the list gives the keys back to the board; what lands now
  // is the item picked, so a paste's outline goes, as in the window.
  chooser.addEventListener("change", () => {
    setOutline(page, null);
    handBackKeys(page);
  });

  const counter = $("generation");
  counter.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      const problem = commands.goTo(counter.value);
      showMessage(problem);
      if (problem === "") {
        handBackKeys(page);
        page.dirty = true;
      } else {
        counter.select();
      }
    }
  });

  board.addEventListener("contextmenu", (event) => event.preventDefault());
  board.addEventListener("mousedown", (event) => {
    // The middle button would start the browser's scrolling; the default
    // would also keep the keys in a field, which a click on the board
    // gives back to the board, as in the window.
    event.preventDefault();
    handBackKeys(page);
    const { x, y } = cellAt(page, event);
    stopLinkRun(page, false);
    if (event.button === 0) {
      api.toggle(x, y);
    } else if (event.button === 1 || event.button === 2) {
      const index = Number(chooser.value);
      if (api.stamp(index, x, y) === 1) {
        if (index === api.pastedIndex()) {
          setOutline(page, null);   // the pasted pattern has landed
        }
      } else {
        // A pasted pattern whose states the board's rule has lost since says so.
        const refusal = api.stampRefusal(index);
        if (refusal !== "") {
          showMessage(sentence(refusal));
        }
      }
    } else {
      return;
    }
    page.dirty = true;
  });
  // Where a pasted pattern would land follows the pointer.
  board.addEventListener("mousemove", (event) => {
    const { x, y } = cellAt(page, event);
    const inside = x >= 0 && y >= 0 && x < page.limits.cells && y < page.limits.cells;
    const cell = inside ? { x, y } : null;
    const pointerCell = page.view.pointerCell;
    if (cell?.x !== pointerCell?.x || cell?.y !== pointerCell?.y) {
      page.view.pointerCell = cell;
      drawOutline(page);
    }
  });
  board.addEventListener("mouseleave", () => {
    page.view.pointerCell = null;
    drawOutline(page);
  });

  wireKeys(page, commands);

  // Text fields copy and paste text as usual; elsewhere the board is what
  // is copied, and a paste is a pattern to stamp.
  const inTextField = () => {
    const active = document.activeElement;
    return active instanceof HTMLTextAreaElement || (active instanceof HTMLInputElement && active.type !== "range");
  };
  document.addEventListener("copy", (event) => {
    if (String(window.getSelection()) !== "" || inTextField()) {
      return;
    }
    event.clipboardData.setData("text/plain", api.copyRle());
    event.preventDefault();
  });
  document.addEventListener("paste", (event) => {
    if (inTextField()) {
      return;
    }
    const text = event.clipboardData.getData("text/plain");
    event.preventDefault();
    pastePattern(page, text, "The clipboard");
  });

  // Anywhere on the page: a file dropped beside the board must not make the
  // browser leave the page to show it.
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) {
      openFile(page, file);
      return;
    }
    const text = event.dataTransfer.getData("text/plain");
    if (!pastePattern(page, text, "The dropped text")) {
      return;
    }
    // Text dropped on the board lands there, its top-left corner on the
    // cell under the drop, as in the window.
    const rect = board.getBoundingClientRect();
    if (event.clientX >= rect.left && event.clientX < rect.right && event.clientY >= rect.top &&
        event.clientY < rect.bottom) {
      const { x, y } = cellAt(page, event);
      stopLinkRun(page, false);
      setOutline(page, null);
      api.stamp(api.pastedIndex(), x, y);
      page.dirty = true;
    }
  });

  window.addEventListener("resize", () => fitBoard(page));
}

// The animation's options, as the window's export dialog offers them: the
// generations ahead, or with one whole loop how far to look for it.
function wireAnimation(page, commands) {
  const limits = commands.animationLimits();
  const generations = $("animation-generations");
  const frame = $("animation-frame");
  frame.min = String(limits.shortest);
  frame.max = String(limits.longest);
  const closed = $("animation-closed");
  const fit = () => {
    generations.max = String(closed.checked ? limits.loopSearch : limits.generations);
    $("animation-generations-caption").textContent = closed.checked ? "Look for it up to" : "Generations";
  };
  fit();
  closed.addEventListener("change", () => {
    fit();
    generations.value = closed.checked ? "100000" : "200";
  });
  $("animation").addEventListener("click", () => downloadAnimation(page, commands));
}

// Downloads the animation the form describes; a number out of its range is
// named, and nothing is written.
export function downloadAnimation(page, commands) {
  const whole = (field) => {
    const value = Number(field.value);
    return Number.isInteger(value) && value >= Number(field.min) && value <= Number(field.max) ? value : null;
  };
  const generations = whole($("animation-generations"));
  const frameMilliseconds = whole($("animation-frame"));
  if (generations === null || frameMilliseconds === null) {
    const field = generations === null ? $("animation-generations") : $("animation-frame");
    showMessage((generations === null ? $("animation-generations-caption").textContent : "Milliseconds a frame") +
                ": a whole number from " + field.min + " to " + field.max + ", please.");
    return Promise.resolve("");
  }
  return commands.downloadAnimation({
    webp: $("animation-format").value === "webp",
    closed: $("animation-closed").checked,
    generations, frameMilliseconds,
    forever: $("animation-forever").checked,
    scale: Number($("animation-scale").value),
    marks: $("animation-marks").checked,
  });
}

// What each command of the core's table does on the page. Ctrl+C and
// Ctrl+V arrive as the copy and paste events; the mouse's commands and
// the controls' own only describe.
function keyActions(page, commands) {
  return {
    "run-or-stop": () => commands.runOrStop(),
    step: () => commands.step(),
    random: () => commands.reset(1),
    dead: () => commands.reset(0),
    beginning: () => commands.reset(2),
    open: () => $("file").click(),
    undo: () => commands.undo(),
    redo: () => commands.redo(),
    faster: () => commands.speed(-10),
    slower: () => commands.speed(10),
    "shorter-tail": () => commands.tail(page.api.tail() - 1),
    "longer-tail": () => commands.tail(page.api.tail() + 1),
    "live-marks": () => commands.liveMarks(),
    "next-colours": () => commands.nextColours(),
    calm: () => commands.calm(!page.view.calm),
    help: () => commands.help(),
    "stop-when-settled": () => commands.stopWhenSettled(),
    "open-beginning": () => $("beginning-file").click(),
    "save-beginning": () => commands.downloadBeginningWorld(),
    "open-pattern": () => $("pattern-file").click(),
    "rule-by-name": () => $("rule-choice").focus(),
    "rule-typed": () => $("rule-text").focus(),
    link: () => commands.link(),
    "download-picture": () => commands.downloadPicture(),
    "download-animation": () => downloadAnimation(page, commands),
    "download-rle": () => commands.downloadRle(),
    "download-world": () => commands.downloadWorld(),
  };
}

// Whether a keydown is the chord. A character other than a letter carries
// its own Shift ("+" is Shift+= on many keyboards).
function isChord(chord, event) {
  const named = { Space: " ", Return: "Enter", Enter: "Enter", Esc: "Escape" };
  const key = named[chord.key] || chord.key;
  if (chord.ctrl !== (event.ctrlKey || event.metaKey) || chord.alt !== event.altKey) {
    return false;
  }
  if (chord.keypad && event.location !== KeyboardEvent.DOM_KEY_LOCATION_NUMPAD) {
    return false;
  }
  if (key.length === 1 && !/[a-z]/i.test(key)) {
    return event.key === key;
  }
  return event.key.toLowerCase() === key.toLowerCase() && event.shiftKey === chord.shift;
}

// The tooltips and the keys, from the core's command table.
function wireKeys(page, commands) {
  const api = page.api;
  const actions = keyActions(page, commands);
  const table = readCommands(page);
  const roles = new Set(table.flatMap((command) => command.roles));
  for (const role of roles) {
    for (const id of roleElements[role] || [role]) {
      $(id).title = api.tooltip(role);
    }
  }
  const keyed = table.filter((command) => actions[command.id] && command.keys.length > 0);
  document.addEventListener("keydown", (event) => {
    // The key list, while open, keeps the keys (Escape closes it).
    if ($("keys").open) {
      return;
    }
    // Escape, in a field or not: the keys are the board's, and a run to a
    // generation ends where it is.
    if (event.key === "Escape" && !(event.ctrlKey || event.metaKey || event.altKey)) {
      if (api.runTarget() >= 0) {
        commands.stop();
      }
      // A pasted pattern's outline goes; the pattern stays chosen.
      setOutline(page, null);
      if (handBackKeys(page)) {
        event.preventDefault();
      }
      return;
    }
    if (!(event.ctrlKey || event.metaKey || event.altKey)) {
      const inField = event.target instanceof HTMLInputElement && event.target.type !== "range";
      if (inField || event.target instanceof HTMLSelectElement && event.key.length === 1 && /[a-z]/i.test(event.key)) {
        return; // typing in a field or choosing by first letter types
      }
    }
    const command = keyed.find(({ keys }) => keys.some((chord) => isChord(chord, event)));
    if (command) {
      event.preventDefault();
      if (!event.repeat) {
        actions[command.id]();
      }
    }
  });
}

// Takes the keys from a field or a chooser for the board's commands;
// whether a field had them.
function handBackKeys(page) {
  const active = document.activeElement;
  if (active && active !== document.body && active !== $("board")) {
    active.blur();
    if (active === $("generation")) {
      active.value = String(page.api.generation());
    }
    return true;
  }
  return false;
}
