// The page around the core: buttons, sliders, keys, the mouse, patterns in
// and out, links, and the run loop. Every rule, colour and format is the
// core's (tintwheel.js / .wasm, built from the desktop's sources); this file
// only turns events into calls and shows the core's picture.
//
// Running: the run is the core's board session's, as the desktop window's
// is. Once a display frame the page asks it for a round: at "Fast" as many
// generations as fit in most of a frame, slower one for each pause of the
// slider's milliseconds that has passed. The board is then painted by the
// core's painter, which repaints the cells that differ from the picture
// shown, so the canvas holds exactly the desktop's picture of the newest
// generation.
"use strict";

(function () {

  const $ = (id) => document.getElementById(id);
  const board = $("board");
  const context = board.getContext("2d");

  let core = null;
  let api = null;
  // The core's: the most bytes of a pattern's and of a rule's text, the
  // latest gen= and a cell's square on the canvas.
  let limits = null;
  let shownRunning = false;
  let dirty = true;
  let delay = 0;               // ms after each generation
  let owed = 0;                // generations due at the slow speeds
  let lastFrame = 0;
  let target = -1;             // a link's gen=, while the board runs there
  let liveMarks = false;
  let rateCount = 0;
  let rateSince = 0;
  // A pasted pattern's size in cells while it waits for its first stamp
  // (its outline follows the pointer), and the cell under the pointer.
  let outline = null;
  let pointerCell = null;

  function showMessage(text) {
    const message = $("message");
    message.textContent = text;
    message.hidden = text === "";
  }

  // ---------------------------------------------------------------- the core

  function bind(module) {
    const c = (name, result, args) => module.cwrap(name, result, args);
    return {
      start: c("tw_start", null, []),
      seed: c("tw_seed", null, ["number", "number"]),
      reset: c("tw_reset", null, ["number"]),
      runStarts: c("tw_run_starts", null, []),
      runEnds: c("tw_run_ends", null, []),
      running: c("tw_running", "number", []),
      setPause: c("tw_set_pause", null, ["number"]),
      runRound: c("tw_run_round", "number", ["number"]),
      runTo: c("tw_run_to", "number", ["number"]),
      runTarget: c("tw_run_target", "number", []),
      stepOnce: c("tw_step_once", null, []),
      undo: c("tw_undo", "number", []),
      redo: c("tw_redo", "number", []),
      forgetHistory: c("tw_forget_history", null, []),
      toggle: c("tw_toggle", "number", ["number", "number"]),
      stamp: c("tw_stamp", "number", ["number", "number", "number"]),
      stampRefusal: c("tw_stamp_refusal", "string", ["number"]),
      creatureCount: c("tw_creature_count", "number", []),
      creatureName: c("tw_creature_name", "string", ["number"]),
      setTail: c("tw_set_tail", null, ["number"]),
      tail: c("tw_tail", "number", []),
      generation: c("tw_generation", "number", []),
      population: c("tw_population", "number", []),
      populationView: c("tw_population_view", "number", ["number"]),
      // Texts go in through the core's text buffer (toCore), with their
      // length: cwrap's strings are copied onto the module's stack.
      setRule: c("tw_set_rule", "number", ["number"]),
      ruleError: c("tw_rule_error", "string", ["number"]),
      settledColumn: c("tw_settled_column", "number", []),
      settledWords: c("tw_settled_words", "string", []),
      setStopWhenSettled: c("tw_set_stop_when_settled", null, ["number"]),
      stopWhenSettled: c("tw_stop_when_settled", "number", []),
      rule: c("tw_rule", "string", []),
      namedRules: c("tw_named_rules", "string", []),
      dyingStatesHelp: c("tw_dying_states_help", "string", []),
      textBuffer: c("tw_text_buffer", "number", ["number"]),
      openPattern: c("tw_open_pattern", "number", ["number", "number"]),
      readLink: c("tw_read_link", "number", ["number"]),
      openLink: c("tw_open_link", "string", []),
      shownText: c("tw_shown_text", "string", ["number", "number"]),
      message: c("tw_message", "string", []),
      copyRle: c("tw_copy_rle", "string", []),
      worldFile: c("tw_world_file", "string", []),
      paste: c("tw_paste", "number", ["number"]),
      pastedIndex: c("tw_pasted_index", "number", []),
      pastedName: c("tw_pasted_name", "string", []),
      pastedSize: c("tw_pasted_size", "number", []),
      setLiveMarks: c("tw_set_live_marks", null, ["number"]),
      paint: c("tw_paint", "number", []),
      paintedBox: c("tw_painted_box", "number", []),
      boardPixels: c("tw_board_pixels", "number", []),
      commands: c("tw_commands", "string", []),
      tooltip: c("tw_tooltip", "string", ["string"]),
      canUndo: c("tw_can_undo", "number", []),
      canRedo: c("tw_can_redo", "number", []),
      maxPatternText: c("tw_max_pattern_text", "number", []),
      maxRuleText: c("tw_max_rule_text", "number", []),
      maxGeneration: c("tw_max_generation", "number", []),
      cellSize: c("tw_cell_size", "number", []),
    };
  }

  // Puts text into the core's text buffer: its length in bytes, or -1 when
  // it has more than most bytes, and then the core is not called at all.
  function toCore(text, most) {
    const bytes = new TextEncoder().encode(text);
    const buffer = bytes.length > most ? 0 : api.textBuffer(bytes.length);
    if (buffer === 0) {
      return -1;
    }
    core.HEAPU8.set(bytes, buffer);
    return bytes.length;
  }

  // Text from outside (a file's name, a rule) cleaned by the core to stand
  // in a message: one line, no control characters, cut with an ellipsis.
  function shown(text, longest = 60) {
    const size = toCore(text, limits.patternBytes);
    return size < 0 ? "…" : api.shownText(size, longest);
  }

  // A message ends with one full stop, whatever the reason it quotes ends with.
  function sentence(text) {
    return text.replace(/[.\s]+$/, "") + ".";
  }

  // Why text is not a rule the core runs, "" when it is one; a text longer
  // than any rule is refused here, before the core sees it.
  function ruleError(text) {
    const size = toCore(text, limits.ruleBytes);
    if (size < 0) {
      return "The text is longer than any rule (at most " + limits.ruleBytes + " characters).";
    }
    return api.ruleError(size);
  }

  // Reads text as a pattern and places it on a dead board (or, where
  // worldFiles, as a desktop world file): "" when done, otherwise why not.
  // It ends a link's run to its generation: the new board is not run on.
  function readPattern(text, worldFiles = true) {
    stopLinkRun(false);
    const size = toCore(text, limits.patternBytes);
    if (size < 0) {
      return "it is too long to be a pattern for a 100 x 100 board";
    }
    if (!api.openPattern(size, worldFiles ? 1 : 0)) {
      return api.message();
    }
    dirty = true;
    return "";
  }

  // readPattern for the user's own pattern: the reason is shown.
  function openPattern(text, source) {
    if (text.trim() === "") {
      stopLinkRun(false);
      showMessage(source + " has no pattern.");
      return false;
    }
    const error = readPattern(text);
    showMessage(error === "" ? "" : sentence(source + " is not a pattern Tintwheel can open: " + error));
    return error === "";
  }

  // Text pasted or dropped becomes the pattern the right button stamps, the
  // creature list's last item, as in the window; its outline follows the
  // pointer over the board until its first stamp or Escape. The board is
  // left as it is. Whether it was a pattern; otherwise the message says why.
  function pastePattern(text, source) {
    if (text.trim() === "") {
      showMessage(source + " has no pattern.");
      return false;
    }
    const size = toCore(text, limits.patternBytes);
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
    const [width, height] = new Int32Array(core.HEAPU8.buffer, api.pastedSize(), 2);
    setOutline({ width, height });
    return true;
  }

  // The outline of the pattern waiting to be stamped, where it would land:
  // on a canvas of its own over the board, so the board's picture is only
  // ever the core's. Black under white dashes, one pixel wide on the edge of
  // the pattern's box, seen on every cell colour, as the window draws it.
  function setOutline(size) {
    outline = size;
    drawOutline();
  }

  function drawOutline() {
    const layer = $("outline");
    const g = layer.getContext("2d");
    g.clearRect(0, 0, layer.width, layer.height);
    if (outline === null || pointerCell === null) {
      return;
    }
    const cell = limits.cellPixels;
    const left = pointerCell.x * cell;
    const top = pointerCell.y * cell;
    const width = Math.min(outline.width * cell, layer.width - left);
    const height = Math.min(outline.height * cell, layer.height - top);
    // Whole pixels, so no edge is smoothed into grey: the box's edge black,
    // then every other run of three of its pixels white, once round.
    const right = left + width - 1;
    const bottom = top + height - 1;
    g.fillStyle = "#000";
    g.fillRect(left, top, width, 1);
    g.fillRect(left, bottom, width, 1);
    g.fillRect(left, top, 1, height);
    g.fillRect(right, top, 1, height);
    const round = [];
    for (let x = left; x < right; ++x) round.push([x, top]);
    for (let y = top; y < bottom; ++y) round.push([right, y]);
    for (let x = right; x > left; --x) round.push([x, bottom]);
    for (let y = bottom; y > top; --y) round.push([left, y]);
    g.fillStyle = "#fff";
    round.forEach(([x, y], k) => {
      if (k % 6 < 3) {
        g.fillRect(x, y, 1, 1);
      }
    });
  }

  // ---------------------------------------------------------------- painting

  function paint() {
    const side = api.boardPixels();
    const pointer = api.paint();
    const [left, top, width, height] = new Int32Array(core.HEAPU8.buffer, api.paintedBox(), 4);
    if (width > 0) {
      const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, pointer, side * side * 4);
      context.putImageData(new ImageData(pixels, side, side), 0, 0, left, top, width, height);
    }
    // The counter is left alone while a generation is typed into it.
    if (document.activeElement !== $("generation")) {
      $("generation").value = String(api.generation());
    }
    showRule();
    $("population").textContent = String(api.population());
    drawGraph();
    showSettled();
    $("undo").disabled = api.canUndo() === 0;
    $("redo").disabled = api.canRedo() === 0;
    dirty = false;
  }

  // The board's rule, its name and Golly's spelling; the chooser on it when
  // it is one of the named rules.
  function showRule() {
    const [name, spelling] = api.rule().split("\n");
    $("rule-shown").textContent = name === "" ? spelling : name + " (" + spelling + ")";
    const choice = $("rule-choice");
    choice.value = Array.from(choice.options).some((option) => option.value === spelling) ? spelling : "";
  }

  // The session's record of the populations since the last new board, one
  // column a generation while they fit, as the desktop's graph: from the
  // lowest population of a column down filled, from its highest to its
  // lowest a line.
  function populationColumns() {
    const graph = $("graph");
    const pointer = api.populationView(graph.width);
    const head = new Int32Array(core.HEAPU8.buffer, pointer, 2);
    const values = new Int32Array(core.HEAPU8.buffer, pointer + 8, head[0] * 2);
    const columns = [];
    for (let k = 0; k < head[0]; ++k) {
      columns.push([values[2 * k], values[2 * k + 1]]);
    }
    return { columns, largest: head[1] };
  }

  function drawGraph() {
    const graph = $("graph");
    const g = graph.getContext("2d");
    g.fillStyle = "#000";
    g.fillRect(0, 0, graph.width, graph.height);
    const { columns, largest } = populationColumns();
    // The largest reaches four fifths of the height, so a steady population
    // reads as a line (the window's graph scales the same way).
    const highest = Math.max(largest, 1);
    const scale = highest + Math.floor(highest / 4) + 1;
    const top = (value) => graph.height - Math.floor((value * graph.height) / scale);
    columns.forEach(([low, high], k) => {
      const x = graph.width - columns.length + k;
      g.fillStyle = "#234";
      g.fillRect(x, top(low), 1, graph.height - top(low));
      g.fillStyle = "#6cf";
      g.fillRect(x, top(high), 1, Math.max(1, top(low) - top(high)));
    });
    // Where the cycle starts, once the board has settled.
    const settled = api.settledColumn();
    if (settled >= 0 && settled < columns.length) {
      g.fillStyle = "#ffb040";
      g.fillRect(graph.width - columns.length + settled, 0, 1, graph.height);
    }
    // The largest value, in the top fifth the columns never reach, as the
    // window's graph writes it.
    if (columns.length > 0) {
      g.fillStyle = "#fff";
      g.font = "9px sans-serif";
      g.textBaseline = "top";
      g.fillText(String(largest), 2, 1);
    }
  }

  // What the board is doing once it has settled, as the desktop says it;
  // before that, whether a run will stop when it does.
  function showSettled() {
    const words = api.settledWords();
    $("settled").textContent =
      words !== "" ? words : api.stopWhenSettled() === 1 ? "stops when settled" : "";
  }

  // A canvas pixel covers a whole number of screen pixels, however dense.
  function fitBoard() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(ratio));
    const side = (api ? api.boardPixels() : 500) * scale / ratio;
    for (const canvas of [board, $("outline")]) {
      canvas.style.width = side + "px";
      canvas.style.height = side + "px";
    }
  }

  // ---------------------------------------------------------------- running

  const isRunning = () => api.running() === 1;

  // The generations a second are measured afresh from a run's start.
  function restartRate() {
    rateCount = 0;
    rateSince = performance.now();
  }

  function setDelay(milliseconds) {
    delay = milliseconds;
    api.setPause(milliseconds);
  }

  function setRunning(on) {
    // Run, Stop and their keys stop a link's run to its generation.
    if (stopLinkRun(true)) {
      return;
    }
    if (on) {
      if (!isRunning()) {
        restartRate();
        owed = 0;
      }
      // Also clears a stop that an action asked for since the last round.
      api.runStarts();
    } else {
      api.runEnds();
    }
    showRunning();
  }

  // The session ends a run for some actions (Step, a tail, undo); the page
  // shows whatever it decided.
  function showRunning() {
    const on = isRunning();
    if (on === shownRunning) {
      return;
    }
    shownRunning = on;
    document.body.classList.toggle("running", on);
    $("play").textContent = on ? "Stop" : "Run";
    if (!on) {
      $("rate").textContent = "";
    }
  }

  // Generations the board moved on by calling round, through the wrap of
  // the core's 32-bit counter.
  function stepped(round) {
    const before = api.generation();
    round();
    return (api.generation() - before) >>> 0;
  }

  function frame(now) {
    if (isRunning()) {
      const steps = stepped(() => {
        // A run to a generation goes at Fast, whatever the slider says.
        if (delay === 0 || api.runTarget() >= 0) {
          api.runRound(0x7FFFFFFF);
          return;
        }
        owed += (now - lastFrame) / delay;
        // Never more than a second's worth after the tab was away.
        owed = Math.min(owed, 1000 / delay);
        for (; owed >= 1 && isRunning(); owed -= 1) {
          api.runRound(1);
        }
      });
      if (steps > 0) {
        dirty = true;
        rateCount += steps;
      }
      if (now - rateSince >= 500) {
        $("rate").textContent = Math.round((rateCount * 1000) / (now - rateSince)) + " generations/s";
        rateCount = 0;
        rateSince = now;
      }
    }
    if (target >= 0 && !isRunning()) {
      // A link's gen= is a run to that generation like the counter's; it has
      // ended, there or wherever something stopped it.
      const reached = api.generation() === target;
      target = -1;
      showMessage(reached ? "" : "Stopped at generation " + api.generation() + ", before the link's " +
                  "generation " + linkTarget + ".");
      if (reached && linkRuns) {
        setRunning(true);
      }
    }
    showRunning();
    lastFrame = now;
    if (dirty) {
      paint();
    }
    requestAnimationFrame(frame);
  }

  // ---------------------------------------------------------------- commands

  const commands = {
    run() { setRunning(true); },
    stop() { setRunning(false); },
    runOrStop() { setRunning(!isRunning()); },
    // Step, a tail and undo end a run: the session decides, and the page
    // shows it at the next frame.
    step() {
      api.stepOnce();
      dirty = true;
    },
    undo() { restore(api.undo); },
    redo() { restore(api.redo); },
    reset(kind) {
      stopLinkRun(false);
      api.reset(kind);
      dirty = true;
    },
    speed(by) {
      const speed = $("speed");
      speed.value = String(Math.min(100, Math.max(0, Number(speed.value) + by)));
      setDelay(Number(speed.value));
    },
    tail(length) {
      api.setTail(length);
      $("tail").value = String(api.tail());
      dirty = true;
    },
    stopWhenSettled() {
      api.setStopWhenSettled(api.stopWhenSettled() === 1 ? 0 : 1);
      dirty = true;
    },
    liveMarks() {
      liveMarks = !liveMarks;
      api.setLiveMarks(liveMarks ? 1 : 0);
      dirty = true;
    },
    rule(text) {
      stopLinkRun(false);
      const error = ruleError(text);
      const size = error === "" ? toCore(text, limits.ruleBytes) : -1;
      const done = size >= 0 && api.setRule(size) === 1;
      showMessage(done ? "" : sentence(error === "" ? api.message() : error));
      dirty = true;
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
      const now = api.generation();
      const typed = text.trim();
      if (!/^\d{1,10}$/.test(typed) || Number(typed) > limits.generation) {
        return "\u201c" + typed.slice(0, 40) + "\u201d is not a generation: the counter takes a whole number from " +
          (now + 1) + " to " + limits.generation + ".";
      }
      const target = Number(typed);
      if (target < now) {
        return "The board is at generation " + now + ", past " + target + ": undo (Ctrl+Z) steps back.";
      }
      if (target > now && api.runTo(target) === 1) {
        restartRate();
        showRunning();
      }
      return "";
    },
    // The key list, from the same table as the window's F1 list.
    help() {
      const table = $("keys-table");
      table.replaceChildren();
      for (const command of readCommands()) {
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
      paint();
      board.toBlob((blob) => download(blob, "tintwheel.png"), "image/png");
    },
    downloadRle() {
      download(new Blob([api.copyRle()], { type: "text/plain" }), "tintwheel.rle");
    },
    // Every cell's value, fading ones included, as the window's Save writes
    // them; the tail and the rule are the board's, not the file's.
    downloadWorld() {
      download(new Blob([api.worldFile()], { type: "text/plain" }), "tintwheel-world.txt");
    },
    link() {
      const url = linkToBoard();
      const field = $("link-text");
      field.value = url;
      field.hidden = false;
      field.select();
      copyText(url);
      return url;
    },
  };

  function restore(move) {
    if (move()) {
      $("tail").value = String(api.tail());
      dirty = true;
    }
  }

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function copyText(text) {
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

  function linkToBoard() {
    const query = new URLSearchParams();
    query.set("rle", api.copyRle());
    query.set("tail", String(api.tail()));
    query.set("rule", api.rule().split("\n")[1]);
    // A link starts stopped unless it says run.
    return location.origin + location.pathname + "?" + query.toString() + (isRunning() ? "&run" : "");
  }

  // ---------------------------------------------------------------- input

  function cellAt(event) {
    const rect = board.getBoundingClientRect();
    const side = api.boardPixels();
    const x = Math.floor(((event.clientX - rect.left) * side) / rect.width / limits.cellPixels);
    const y = Math.floor(((event.clientY - rect.top) * side) / rect.height / limits.cellPixels);
    return { x, y };
  }

  function wireInput() {
    $("run").addEventListener("click", commands.run);
    $("stop").addEventListener("click", commands.stop);
    $("step").addEventListener("click", commands.step);
    $("play").addEventListener("click", commands.runOrStop);
    $("random").addEventListener("click", () => commands.reset(1));
    $("dead").addEventListener("click", () => commands.reset(0));
    $("beginning").addEventListener("click", () => commands.reset(2));
    $("speed").addEventListener("input", () => setDelay(Number($("speed").value)));
    $("tail").addEventListener("input", () => commands.tail(Number($("tail").value)));
    $("undo").addEventListener("click", commands.undo);
    $("redo").addEventListener("click", commands.redo);
    $("copy").addEventListener("click", commands.copy);
    $("link").addEventListener("click", commands.link);
    $("picture").addEventListener("click", commands.downloadPicture);
    $("download-rle").addEventListener("click", commands.downloadRle);
    $("download-world").addEventListener("click", commands.downloadWorld);
    $("open").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", () => {
      const file = $("file").files[0];
      if (file) {
        openFile(file);
      }
      $("file").value = "";
    });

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
      const error = text === "" ? "" : ruleError(text);
      $("rule-note").textContent = text === "" ? "" : error === "" ? "Enter to run it" : error;
      ruleText.setAttribute("aria-invalid", error === "" ? "false" : "true");
    });
    ruleText.addEventListener("keydown", (event) => {
      if (event.key === "Enter" && ruleText.value.trim() !== "" && ruleError(ruleText.value.trim()) === "") {
        commands.rule(ruleText.value.trim());
        ruleText.value = "";
        $("rule-note").textContent = "";
        handBackKeys();
      }
    });

    const chooser = $("creature");
    for (let i = 0; i < api.creatureCount(); ++i) {
      chooser.add(new Option(api.creatureName(i), String(i)));
    }
    // A pick from the list gives the keys back to the board; what lands now
    // is the item picked, so a paste's outline goes, as in the window.
    chooser.addEventListener("change", () => {
      setOutline(null);
      handBackKeys();
    });

    const counter = $("generation");
    counter.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        event.preventDefault();
        const problem = commands.goTo(counter.value);
        showMessage(problem);
        if (problem === "") {
          handBackKeys();
          dirty = true;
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
      handBackKeys();
      const { x, y } = cellAt(event);
      stopLinkRun(false);
      if (event.button === 0) {
        api.toggle(x, y);
      } else if (event.button === 1 || event.button === 2) {
        const index = Number(chooser.value);
        if (api.stamp(index, x, y) === 1) {
          if (index === api.pastedIndex()) {
            setOutline(null);   // the pasted pattern has landed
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
      dirty = true;
    });
    // Where a pasted pattern would land follows the pointer.
    board.addEventListener("mousemove", (event) => {
      const { x, y } = cellAt(event);
      const inside = x >= 0 && y >= 0 && x < limits.cells && y < limits.cells;
      const cell = inside ? { x, y } : null;
      if (cell?.x !== pointerCell?.x || cell?.y !== pointerCell?.y) {
        pointerCell = cell;
        drawOutline();
      }
    });
    board.addEventListener("mouseleave", () => {
      pointerCell = null;
      drawOutline();
    });

    wireKeys();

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
      pastePattern(text, "The clipboard");
    });

    // Anywhere on the page: a file dropped beside the board must not make the
    // browser leave the page to show it.
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      const file = event.dataTransfer.files[0];
      if (file) {
        openFile(file);
        return;
      }
      const text = event.dataTransfer.getData("text/plain");
      if (!pastePattern(text, "The dropped text")) {
        return;
      }
      // Text dropped on the board lands there, its top-left corner on the
      // cell under the drop, as in the window.
      const rect = board.getBoundingClientRect();
      if (event.clientX >= rect.left && event.clientX < rect.right && event.clientY >= rect.top &&
          event.clientY < rect.bottom) {
        const { x, y } = cellAt(event);
        stopLinkRun(false);
        setOutline(null);
        api.stamp(api.pastedIndex(), x, y);
        dirty = true;
      }
    });

    window.addEventListener("resize", fitBoard);
  }

  // ---------------------------------------------------------------- keys and tooltips

  // What each command of the core's table does on the page. Ctrl+C and
  // Ctrl+V arrive as the copy and paste events; the mouse's commands and
  // the controls' own only describe.
  const actions = {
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
    "shorter-tail": () => commands.tail(api.tail() - 1),
    "longer-tail": () => commands.tail(api.tail() + 1),
    "live-marks": () => commands.liveMarks(),
    help: () => commands.help(),
    "stop-when-settled": () => commands.stopWhenSettled(),
  };

  // The elements of the table's control roles where their ids differ.
  const roleElements = { run: ["run", "play"], rule: ["rule-shown"] };

  // The page's commands from the core's table: its id, its keys (parsed
  // from their portable text) and its control roles.
  function readCommands() {
    return api.commands().split("\n").filter((line) => line !== "").map((line) => {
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

  function wireKeys() {
    const table = readCommands();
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
        setOutline(null);
        if (handBackKeys()) {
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
  function handBackKeys() {
    const active = document.activeElement;
    if (active && active !== document.body && active !== board) {
      active.blur();
      if (active === $("generation")) {
        active.value = String(api.generation());
      }
      return true;
    }
    return false;
  }

  function openFile(file) {
    const name = shown(file.name);
    file.slice(0, 2).arrayBuffer().then((head) => {
      const bytes = new Uint8Array(head);
      if (bytes.length === 2 && bytes[0] === 0x1F && bytes[1] === 0x8B) {
        inflated(file, name).then((text) => {
          if (text !== null) {
            openPattern(text, name);
          }
        });
        return;
      }
      if (file.size > limits.patternBytes) {
        showMessage(name + " is too long to be a pattern for a 100 x 100 board.");
        return;
      }
      file.text().then((text) => openPattern(text, name), () => showMessage(name + " cannot be read."));
    }, () => showMessage(name + " cannot be read."));
  }

  // A gzipped file's text (Golly's collection keeps patterns so), inflated
  // by the browser no further than a pattern's text may go, so that a small
  // file that inflates to gigabytes is refused; null, with a message, when
  // it is not read.
  async function inflated(file, name) {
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
        if (size > limits.patternBytes) {
          reader.cancel();
          showMessage(name + " is compressed and inflates to more than " + (limits.patternBytes >> 20) +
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
    return new TextDecoder().decode(bytes);
  }

  // ---------------------------------------------------------------- links

  let linkRuns = false;        // the link says run
  let linkTarget = 0;          // its gen=

  // Ends a link's run to its generation, if one is on; where said, the
  // message tells where it stopped (Stop, Space, Escape), otherwise the
  // action that ended it speaks for itself. Whether one was on.
  function stopLinkRun(said) {
    if (target < 0) {
      return false;
    }
    target = -1;
    api.runEnds();
    showMessage(said ? "Stopped at generation " + api.generation() + ", before the link's generation " +
                linkTarget + "." : "");
    showRunning();
    dirty = true;
    return true;
  }

  // Applies a link's query, read by the core: the tail first (as tintwheel
  // --tail), then the board (rle= with rule= in place of its own rule, or a
  // random one from seed= and rule=), then gen=, run there as a run the
  // user sees and can stop. A bad part is named in a message and the board
  // is random. The page starts stopped unless the link says run.
  function applyQuery() {
    // A size beyond the buffer is a link too long to read.
    const size = toCore(location.search, limits.patternBytes);
    const asks = api.readLink(size < 0 ? limits.patternBytes + 1 : size);
    const [embedded, runs, generation] = new Int32Array(core.HEAPU8.buffer, asks, 3);
    if (embedded === 1) {
      document.body.classList.add("embed");
      $("play").hidden = false;
    }
    linkRuns = runs === 1;
    const message = api.openLink();
    $("tail").value = String(api.tail());
    dirty = true;
    api.forgetHistory();
    showMessage(message);
    if (message === "" && generation > 0 && api.runTo(generation) === 1) {
      restartRate();
      target = generation;
      linkTarget = generation;
      showMessage("Running to generation " + generation + "; Stop, Space or Escape stops it there.");
      showRunning();
    } else {
      setRunning(linkRuns);
    }
  }

  // Escape also stops a link's run; otherwise it is the key table's.
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && target >= 0) {
      stopLinkRun(true);
    }
  }, true);

  // ---------------------------------------------------------------- start

  TintwheelCore().then((module) => {
    core = module;
    api = bind(module);
    limits = { patternBytes: api.maxPatternText(), ruleBytes: api.maxRuleText(), generation: api.maxGeneration(),
               cellPixels: api.cellSize() };
    limits.cells = api.boardPixels() / limits.cellPixels;
    api.start();
    fitBoard();
    wireInput();
    applyQuery();
    lastFrame = performance.now();
    requestAnimationFrame(frame);
    // For tests and the benchmark: the page's commands and state.
    window.tintwheel = {
      commands,
      api,
      get running() { return isRunning(); },
      get busy() { return target >= 0; },
      openPattern,
      graph: populationColumns,
      table: readCommands,
    };
  }, (error) => {
    showMessage(sentence("Tintwheel could not start in this browser: " + error));
  });
})();
