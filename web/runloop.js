// Running: run and stop, the pace of the Fast - Slow slider, the
// generations a second, and the frame loop.
//
// The run is the core's board session's, as the desktop window's is. Once
// a display frame the page asks it for a round: at "Fast" as many
// generations as fit in most of a frame, slower one for each pause of the
// slider's milliseconds that has passed. The board is then painted when
// page.dirty says something changed, so the canvas holds exactly the
// desktop's picture of the newest generation.
//
// Contract: startLoop(page) starts the frames once the core is up; the
// pace and the rate live in page.run. Whether the board runs is only ever
// the session's (isRunning).
import { watchLinkRun, stopLinkRun } from "./link.js";
import { $, paint, showMessage, showRunning } from "./view.js";

export const isRunning = (page) => page.api.running() === 1;

// The generations a second are measured afresh from a run's start.
export function restartRate(page) {
  page.run.rateCount = 0;
  page.run.rateSince = performance.now();
}

export function setDelay(page, milliseconds) {
  page.api.setPause(milliseconds);
}

export function setRunning(page, on) {
  // Run, Stop and their keys stop a link's run to its generation.
  if (stopLinkRun(page, true)) {
    return;
  }
  if (on) {
    if (!isRunning(page)) {
      restartRate(page);
    }
    // Also clears a stop that an action asked for since the last round.
    page.api.runStarts();
  } else {
    page.api.runEnds();
  }
  showRunning(page);
}

// Generations the board moved on by calling round, through the wrap of
// the core's 32-bit counter.
function stepped(page, round) {
  const before = page.api.generation();
  round();
  return (page.api.generation() - before) >>> 0;
}

function frame(page, now) {
  const { api, run } = page;
  if (isRunning(page)) {
    // The session paces the run: at Fast a round, with a pause what the pause says is due.
    const steps = stepped(page, () => api.runFrame(now - run.lastFrame));
    // A go-to that stop when settled ended early says why.
    if (!isRunning(page) && api.stoppedShort() !== "") {
      showMessage(api.stoppedShort());
    }
    if (steps > 0) {
      page.dirty = true;
      run.rateCount += steps;
    }
    if (now - run.rateSince >= 500) {
      $("rate").textContent = api.grouped(Math.round((run.rateCount * 1000) / (now - run.rateSince))) + " generations/s";
      run.rateCount = 0;
      run.rateSince = now;
    }
  }
  watchLinkRun(page);
  showRunning(page);
  run.lastFrame = now;
  // Calm mode: a new picture a third of a second after the last at the
  // soonest, whatever the run's speed.
  if (page.dirty && (!page.view.calm || now - page.view.calmShown >= 334)) {
    paint(page);
    page.view.calmShown = now;
  }
}

export function startLoop(page) {
  const next = (now) => {
    frame(page, now);
    requestAnimationFrame(next);
  };
  page.run.lastFrame = performance.now();
  requestAnimationFrame(next);
}
