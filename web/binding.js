// The core's door: loads the WebAssembly module (tintwheel.js, a classic
// script beside this one that defines TintwheelCore) and wraps its exported
// C functions (Binding.cpp) for the page.
//
// Contract: loadCore() resolves to the Emscripten module; connect(page,
// module) fills page.module, page.api (the raw calls, one per C function,
// also the tests' handle) and page.limits (the core's bounds). The helpers
// below move texts and numbers across the boundary and keep nothing: the
// module's memory views are made afresh each call, as the memory may grow.

export function loadCore() {
  return globalThis.TintwheelCore();
}

export function connect(page, module) {
  page.module = module;
  page.api = bind(module);
  const api = page.api;
  // The core's: the most bytes of a pattern's and of a rule's text, the
  // latest gen=, a cell's square on the canvas and the sliders' ends.
  page.limits = { patternBytes: api.maxPatternText(), ruleBytes: api.maxRuleText(), generation: api.maxGeneration(),
                  cellPixels: api.cellSize(), pause: api.maxPause(), tail: api.maxTail() };
  page.limits.cells = api.boardPixels() / page.limits.cellPixels;
}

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
    runFrame: c("tw_run_frame", "number", ["number"]),
    runTo: c("tw_run_to", "number", ["number"]),
    goTo: c("tw_go_to", "number", ["number"]),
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
    stoppedShort: c("tw_stopped_short", "string", []),
    grouped: c("tw_grouped", "string", ["number"]),
    setStopWhenSettled: c("tw_set_stop_when_settled", null, ["number"]),
    stopWhenSettled: c("tw_stop_when_settled", "number", []),
    rule: c("tw_rule", "string", []),
    namedRules: c("tw_named_rules", "string", []),
    dyingStatesHelp: c("tw_dying_states_help", "string", []),
    textBuffer: c("tw_text_buffer", "number", ["number"]),
    openPattern: c("tw_open_pattern", "number", ["number", "number"]),
    openBeginning: c("tw_open_beginning", "number", ["number"]),
    beginningWorldFile: c("tw_beginning_world_file", "string", []),
    readLink: c("tw_read_link", "number", ["number"]),
    openLink: c("tw_open_link", "string", []),
    linkQuery: c("tw_link_query", "string", ["number"]),
    exportAnimation: c("tw_export_animation", "number", ["number", "number", "number", "number", "number", "number",
                                                         "number"]),
    animationBytes: c("tw_animation_bytes", "number", []),
    animationLimits: c("tw_animation_limits", "number", []),
    shownText: c("tw_shown_text", "string", ["number", "number"]),
    message: c("tw_message", "string", []),
    copyRle: c("tw_copy_rle", "string", []),
    worldFile: c("tw_world_file", "string", []),
    paste: c("tw_paste", "number", ["number"]),
    pastedIndex: c("tw_pasted_index", "number", []),
    pastedName: c("tw_pasted_name", "string", []),
    pastedSize: c("tw_pasted_size", "number", []),
    setLiveMarks: c("tw_set_live_marks", null, ["number"]),
    coloursNames: c("tw_colours_names", "string", []),
    setColours: c("tw_set_colours", null, ["number"]),
    colours: c("tw_colours", "number", []),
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
    maxPause: c("tw_max_pause", "number", []),
    maxTail: c("tw_max_tail", "number", []),
    cellSize: c("tw_cell_size", "number", []),
  };
}

// Count 32-bit integers the core left at pointer.
export function int32s(page, pointer, count) {
  return new Int32Array(page.module.HEAPU8.buffer, pointer, count);
}

// Length bytes of the core's memory at pointer, as canvas pixels take them.
export function clampedBytes(page, pointer, length) {
  return new Uint8ClampedArray(page.module.HEAPU8.buffer, pointer, length);
}

// Puts text into the core's text buffer: its length in bytes, or -1 when
// it has more than most bytes, and then the core is not called at all.
export function toCore(page, text, most) {
  const bytes = new TextEncoder().encode(text);
  const buffer = bytes.length > most ? 0 : page.api.textBuffer(bytes.length);
  if (buffer === 0) {
    return -1;
  }
  page.module.HEAPU8.set(bytes, buffer);
  return bytes.length;
}

// Text from outside (a file's name, a rule) cleaned by the core to stand
// in a message: one line, no control characters, cut with an ellipsis.
export function shownText(page, text, longest = 60) {
  const size = toCore(page, text, page.limits.patternBytes);
  return size < 0 ? "…" : page.api.shownText(size, longest);
}

// Why text is not a rule the core runs, "" when it is one; a text longer
// than any rule is refused here, before the core sees it.
export function ruleError(page, text) {
  const size = toCore(page, text, page.limits.ruleBytes);
  if (size < 0) {
    return "The text is longer than any rule (at most " + page.limits.ruleBytes + " characters).";
  }
  return page.api.ruleError(size);
}
