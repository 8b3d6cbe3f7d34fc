// Tapes on the page. A tape chosen with the file button, dropped on the page
// or linked as ?tape=URL (a file of this site only) is replayed by the
// game's own --replay, exactly as the native builds replay it; with &trace
// the replay's trace is offered once it ends. With ?record the tape (and
// the trace, with &trace) is kept in IndexedDB as it grows, so that a
// reload or a reopened tab offers the previous run's files, and "Save tape"
// works at any moment of the run.
//
// Loaded after the page's Module and before the game's zodavezo.js: it sets
// the game's arguments and holds its start until the tape is in the game's
// memory files. Its timers run between the game's passes (the game yields
// to the browser only in its sleeps), never in a pass's drawing.
"use strict";
(() => {
  const REPLAY_PATH = "/replay.tape";
  const RECORD_PATH = "/zodavezo.tape";
  const TRACE_PATH = "/zodavezo-trace.json";
  const TRACE_NAME = "zodavezo-trace.json";
  const TAPE_NAME = "zodavezo.tape";
  const KEEP_EVERY_MS = 1000;
  const MAX_TAPE_BYTES = 64 << 20;  // hours of play; anything larger is refused
  const DATABASE = "zodavezo-tapes";

  const asked = new URLSearchParams(location.search);
  const status = document.getElementById("tape-status");
  const say = (...parts) => status.replaceChildren(...parts);
  const link = (text, href, download) => {
    const a = document.createElement("a");
    a.textContent = text;
    a.href = href;
    if (download) a.download = download;
    return a;
  };
  const blobLink = (text, bytes, name) =>
    link(text, URL.createObjectURL(new Blob([bytes])), name);

  // --- IndexedDB: the tape a player picked, and the chunks of recorded runs.
  let database = null;
  function openDatabase() {
    if (database === null) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => {
          request.result.createObjectStore("picked");
          request.result.createObjectStore("chunks", { autoIncrement: true });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return database;
  }
  const finished = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  });
  const answer = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

  // --- Choosing or dropping a tape: it is kept, and the page reloads to
  // replay it (a game under way cannot be swapped for a replay in place).
  async function pick(file) {
    if (!file) return;
    try {
      if (file.size > MAX_TAPE_BYTES) throw new Error("the file is larger than any tape");
      const bytes = new Uint8Array(await file.arrayBuffer());
      const db = await openDatabase();
      const transaction = db.transaction("picked", "readwrite");
      transaction.objectStore("picked").put({ name: file.name, bytes }, "tape");
      await finished(transaction);
      location.assign("?picked" + (asked.has("trace") ? "&trace" : ""));
    } catch (error) {
      say(`Cannot open ${file.name}: ${error.message}`);
    }
  }
  document.getElementById("tape-file").addEventListener("change", (event) => {
    pick(event.target.files[0]);
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    pick(event.dataTransfer.files[0]);
  });

  // --- Replaying: the tape's bytes, from the link or from what was picked.
  async function fetchLinked(value) {
    let url;
    try {
      url = new URL(value, location.href);
    } catch {
      throw new Error(`"${value}" is not an address`);
    }
    // Only this site's own files: a link must not make the page fetch from
    // elsewhere. A redirection to another site fails too (same-origin mode).
    if (url.origin !== location.origin) {
      throw new Error(`${url.origin} is another site; the page plays tapes of its own site only`);
    }
    const response = await fetch(url, { mode: "same-origin", credentials: "same-origin" });
    if (!response.ok) throw new Error(`the server answers ${response.status}`);
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length > MAX_TAPE_BYTES) throw new Error("the file is larger than any tape");
    const name = decodeURIComponent(url.pathname.split("/").pop()) || url.pathname;
    return { name, bytes };
  }
  async function readPicked() {
    const db = await openDatabase();
    const kept = await answer(db.transaction("picked").objectStore("picked").get("tape"));
    if (!kept) throw new Error("no tape was chosen in this browser");
    return kept;
  }

  function replay(source, shownName) {
    const tracing = asked.has("trace");
    Module.arguments = ["--replay", REPLAY_PATH].concat(tracing ? ["--trace", TRACE_PATH] : []);
    const tape = source();
    tape.catch(() => {});  // answered in preRun below
    let name = shownName;
    const complaints = [];
    let running = false;
    let stopped = false;  // by the player, as far as the page can tell
    document.getElementById("keys").hidden = true;
    say(`Loading ${name}…`);
    // Holds the game's main until the tape is among its files; a tape
    // that cannot be had leaves the game unstarted and the page usable.
    Module.preRun = [() => {
      Module.addRunDependency("tape");
      tape.then((got) => {
        name = got.name;
        Module.FS.writeFile(REPLAY_PATH, got.bytes);
        say(`Replaying ${name}. Escape or a touch on the field stops it.`);
        running = true;
        Module.removeRunDependency("tape");
      }, (error) => say(`Cannot play the tape ${name}: ${error.message}. `, ownGame()));
    }];
    // The game names its tape "/replay.tape" in its messages; the page
    // names it as the player knows it.
    const prefix = "zodavezo: " + REPLAY_PATH + ":";
    Module.printErr = (text) => {
      console.error(text);
      complaints.push(text.startsWith(prefix) ? `${name}:${text.slice(prefix.length)}` : text);
    };
    Module.onExit = (code) => {
      // The game prints nothing but why it stopped. (Its status after a
      // sleep is lost on the way out of the browser's main loop: 0.)
      if (code !== 0 || complaints.length > 0) {
        say(`The tape was refused: ${complaints.join(" ") || "status " + code}. `, ownGame());
        return;
      }
      const parts = [stopped ? "The replay was stopped. " : "The tape has ended. ",
                     link("Play it again", location.href), " · ", ownGame()];
      if (tracing && Module.FS.analyzePath(TRACE_PATH).exists) {
        parts.push(" · ", blobLink("Save " + TRACE_NAME, Module.FS.readFile(TRACE_PATH), TRACE_NAME));
      }
      say(...parts);
    };
    Module.onAbort = (what) => say(`The replay stopped: ${what}. `, ownGame());
    // Keys do nothing in a replay but Escape, which stops it, as in the
    // native game; a touch on the field stops it as Escape does.
    window.addEventListener("keydown", (event) => {
      if (event.key === "Escape") stopped = running;
    });
    Module.canvas.addEventListener("touchstart", (event) => {
      event.preventDefault();
      stopped = running;
      for (const type of ["keydown", "keyup"]) {
        window.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", keyCode: 27 }));
      }
    });
  }
  const ownGame = () => link("Play a game of your own", "./");

  // --- Recording: the growing tape and trace are copied into IndexedDB as
  // chunks of one run. Both files are read at one moment and stored in one
  // transaction, between two passes: the trace then holds every pass whose
  // input the tape holds, so the tape replays to that trace, ended by the
  // quit of the pass the tape breaks off in.
  function record() {
    const tracing = asked.has("trace");
    const paths = [["tape", RECORD_PATH]].concat(tracing ? [["trace", TRACE_PATH]] : []);
    const kept = { tape: 0, trace: 0 };  // bytes of each file stored so far
    let run = Date.now();
    let storing = false;
    let failed = false;

    const readFrom = (path, offset) => {
      const FS = Module.FS;
      if (!FS || !FS.analyzePath(path).exists) return new Uint8Array(0);
      const stream = FS.open(path, "r");
      try {
        const bytes = new Uint8Array(Math.max(0, stream.node.usedBytes - offset));
        FS.read(stream, bytes, 0, bytes.length, offset);
        return bytes;
      } finally {
        FS.close(stream);
      }
    };
    async function keep() {
      if (storing || failed) return;
      const chunks = paths.map(([file, path]) => ({ run, file, bytes: readFrom(path, kept[file]) }))
        .filter((chunk) => chunk.bytes.length > 0);
      if (chunks.length === 0) return;
      storing = true;
      try {
        const db = await openDatabase();
        const transaction = db.transaction("chunks", "readwrite");
        for (const chunk of chunks) transaction.objectStore("chunks").add(chunk);
        await finished(transaction);
        for (const chunk of chunks) kept[chunk.file] += chunk.bytes.length;
      } catch (error) {
        failed = true;
        status.append(document.createElement("br"), "The tape cannot be kept in this browser " +
                      `(${error.message}): save it before leaving the page.`);
      } finally {
        storing = false;
      }
    }

    // "Save tape" during the run: the tape as it is at the click, and the
    // trace of the same moment (the tape last saved), so that the two agree.
    let moment = null;
    const take = () => {
      moment = { tape: readFrom(RECORD_PATH, 0), trace: readFrom(TRACE_PATH, 0) };
    };
    const live = document.createElement("span");
    const saveNow = (text, file, name, fresh) => {
      const a = link(text, "#", name);
      a.addEventListener("click", (event) => {
        if (fresh || moment === null) take();
        if (moment[file].length === 0) {
          event.preventDefault();
          return;
        }
        URL.revokeObjectURL(a.href);
        a.href = URL.createObjectURL(new Blob([moment[file]]));
      });
      return a;
    };
    live.append(saveNow("Save tape", "tape", TAPE_NAME, true));
    if (tracing) live.append(" · ", saveNow("Save its trace", "trace", TRACE_NAME, false));

    // The previous run kept here is offered; older ones are let go.
    const previous = document.createElement("span");
    (async () => {
      const db = await openDatabase();
      const store = db.transaction("chunks").objectStore("chunks");
      const [keys, values] = await Promise.all([answer(store.getAllKeys()), answer(store.getAll())]);
      const last = values.reduce((latest, chunk) => Math.max(latest, chunk.run), 0);
      const gone = keys.filter((key, i) => values[i].run !== last);
      if (gone.length > 0) {
        const cleaning = db.transaction("chunks", "readwrite");
        for (const key of gone) cleaning.objectStore("chunks").delete(key);
        await finished(cleaning);
      }
      if (last >= run) run = last + 1;
      const parts = (file) => values.filter((chunk) => chunk.run === last && chunk.file === file)
        .map((chunk) => chunk.bytes);
      if (parts("tape").length === 0) return;
      previous.append(" — the previous run: ",
                      link("Save its tape", URL.createObjectURL(new Blob(parts("tape"))), TAPE_NAME));
      if (parts("trace").length > 0) {
        previous.append(" · ", link("Save its trace",
                                    URL.createObjectURL(new Blob(parts("trace"))), TRACE_NAME));
      }
    })().catch((error) => previous.append(document.createElement("br"),
                                          `No run can be kept in this browser (${error.message})`))
      .finally(() => {
        setInterval(keep, KEEP_EVERY_MS);
        addEventListener("pagehide", keep);
      });
    say("Recording: ", live, previous);

    const ended = Module.onExit;
    Module.onExit = (code) => {
      // The page's own links offer this run's files now.
      if (previous.firstChild) previous.firstChild.textContent = "The previous run: ";
      say(previous);
      keep();
      ended(code);
    };
  }

  if (asked.has("tape")) {
    const value = asked.get("tape");
    replay(() => fetchLinked(value), value);
  } else if (asked.has("picked")) {
    replay(readPicked, "the chosen tape");
  } else if (asked.has("record")) {
    record();
  }
})();
