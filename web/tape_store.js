// The runs and tapes kept in this browser (IndexedDB). A recorded run is
// kept as chunks of its tape and trace added as they are written, beside a
// record of the run: when it started, when it was last added to, whether
// the player saved it. At most RUNS_KEPT_MOST runs are kept; a new run
// takes the place of the oldest saved one, and when every kept run is
// unsaved it is refused with StoreFull until the player saves or dismisses
// one. Nothing is deleted but by the player or to make that room.
//
//   RUNS_KEPT_MOST                   how many runs the store keeps
//   StoreFull                        the error of a run refused for room
//   newRunId()                       an id no other tab will choose
//   keepChunks(run, started, chunks) adds [{file: "tape"|"trace", bytes}]
//   listRuns()                       [{run, started, updated, tapeBytes,
//                                    traceBytes, saved}], newest first
//   readRun(run)                     {tape, trace}: Uint8Arrays
//   markSaved(run), forgetRun(run)
//   keepPicked(name, bytes), readPicked()   the tape a player chose to watch
//   askToPersist()                   asks the browser not to evict the store

export const RUNS_KEPT_MOST = 10;

export class StoreFull extends Error {
  constructor() {
    super(`${RUNS_KEPT_MOST} unsaved runs are kept here already`);
    this.name = "StoreFull";
  }
}

const DATABASE = "zodavezo-tapes";
const VERSION = 2;  // 1 kept chunks only; 2 adds the runs' records

let opened = null;

function openDatabase() {
  if (opened === null) {
    opened = new Promise((resolve, reject) => {
      const request = indexedDB.open(DATABASE, VERSION);
      request.onupgradeneeded = (event) => upgrade(request, event.oldVersion);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    // A store that failed to open is tried afresh next time.
    opened.catch(() => {
      opened = null;
    });
  }
  return opened;
}

function upgrade(request, oldVersion) {
  const db = request.result;
  if (oldVersion < 1) {
    db.createObjectStore("picked");
    db.createObjectStore("chunks", { autoIncrement: true });
  }
  const chunks = request.transaction.objectStore("chunks");
  chunks.createIndex("run", "run");
  const runs = db.createObjectStore("runs", { keyPath: "run" });
  // The runs version 1 kept get their records; their ids were their start.
  chunks.openCursor().onsuccess = (event) => {
    const cursor = event.target.result;
    if (cursor === null) return;
    const { run, file, bytes } = cursor.value;
    runs.get(run).onsuccess = (got) => {
      const record = got.target.result || { run, started: run, updated: run, tapeBytes: 0,
                                            traceBytes: 0, saved: false };
      record[file + "Bytes"] += bytes.length;
      runs.put(record);
    };
    cursor.continue();
  };
}

const answer = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

const finished = (transaction) => new Promise((resolve, reject) => {
  transaction.oncomplete = () => resolve();
  transaction.onerror = transaction.onabort = () =>
    reject(transaction.error || new Error("the store refused the change"));
});

export const newRunId = () => Date.now() + Math.random();

async function deleteRun(runs, chunks, run) {
  const keys = await answer(chunks.index("run").getAllKeys(IDBKeyRange.only(run)));
  for (const key of keys) chunks.delete(key);
  runs.delete(run);
}

// The room for a new run: the oldest saved run goes if all places are taken.
async function makeRoom(runs, chunks) {
  const all = await answer(runs.getAll());
  if (all.length < RUNS_KEPT_MOST) return;
  const saved = all.filter((record) => record.saved).sort((a, b) => a.started - b.started);
  if (saved.length === 0) throw new StoreFull();
  await deleteRun(runs, chunks, saved[0].run);
}

export async function keepChunks(run, started, newChunks) {
  const db = await openDatabase();
  const transaction = db.transaction(["runs", "chunks"], "readwrite");
  const done = finished(transaction);
  done.catch(() => {});  // awaited below, or the error thrown first wins
  const runs = transaction.objectStore("runs");
  const chunks = transaction.objectStore("chunks");
  try {
    let record = await answer(runs.get(run));
    if (record === undefined) {
      await makeRoom(runs, chunks);
      record = { run, started, updated: started, tapeBytes: 0, traceBytes: 0, saved: false };
    }
    for (const { file, bytes } of newChunks) {
      chunks.add({ run, file, bytes });
      record[file + "Bytes"] += bytes.length;
    }
    record.updated = Date.now();
    runs.put(record);
  } catch (error) {
    try {
      transaction.abort();
    } catch {
      // already ended by the error itself
    }
    throw error;
  }
  await done;
}

export async function listRuns() {
  const db = await openDatabase();
  const all = await answer(db.transaction("runs").objectStore("runs").getAll());
  return all.sort((a, b) => b.started - a.started);
}

export async function readRun(run) {
  const db = await openDatabase();
  const index = db.transaction("chunks").objectStore("chunks").index("run");
  const chunks = await answer(index.getAll(IDBKeyRange.only(run)));
  const joined = (file) => {
    const parts = chunks.filter((chunk) => chunk.file === file).map((chunk) => chunk.bytes);
    const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  };
  return { tape: joined("tape"), trace: joined("trace") };
}

async function changeRuns(change) {
  const db = await openDatabase();
  const transaction = db.transaction(["runs", "chunks"], "readwrite");
  const done = finished(transaction);
  await change(transaction.objectStore("runs"), transaction.objectStore("chunks"));
  await done;
}

export const markSaved = (run) => changeRuns(async (runs) => {
  const record = await answer(runs.get(run));
  if (record !== undefined) runs.put({ ...record, saved: true });
});

export const forgetRun = (run) => changeRuns((runs, chunks) => deleteRun(runs, chunks, run));

export async function keepPicked(name, bytes) {
  const db = await openDatabase();
  const transaction = db.transaction("picked", "readwrite");
  transaction.objectStore("picked").put({ name, bytes }, "tape");
  await finished(transaction);
}

export async function readPicked() {
  const db = await openDatabase();
  const kept = await answer(db.transaction("picked").objectStore("picked").get("tape"));
  if (!kept) throw new Error("no tape was chosen in this browser");
  return kept;
}

// Persistent storage is granted or not by the browser (often for installed
// apps or bookmarked sites); without it the store may be evicted when the
// device runs short of space.
export async function askToPersist() {
  if (!navigator.storage || !navigator.storage.persist) return false;
  if (await navigator.storage.persisted()) return true;
  return navigator.storage.persist();
}
