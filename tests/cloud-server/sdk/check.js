// Checks the local cloud server from outside with the service's published JavaScript client.
//
//   node check.js all      APP_ID APP_KEY BASE_URL   every operation, then the refusals
//   node check.js write    APP_ID APP_KEY BASE_URL   writes records for our own client to read
//   node check.js read     APP_ID APP_KEY BASE_URL   reads the record our own client wrote
//
// Each operation is logged as one line. The library's body upload and download need a
// browser's XMLHttpRequest with Blob support, so bodies go over plain HTTP in the Kii dialect,
// with the token the library's login got.
"use strict";

const http = require("http");
const sdk = require("kii-cloud-sdk").create();
const { Kii, KiiUser, KiiQuery, KiiClause, KiiServerCodeEntry } = sdk;

const [mode, appId, appKey, baseUrl] = process.argv.slice(2);
if (!mode || !appId || !appKey || !baseUrl) {
  console.error("usage: node check.js all|write|read APP_ID APP_KEY BASE_URL");
  process.exit(2);
}
Kii.initializeWithSite(appId, appKey, baseUrl + "/api");

let failures = 0;
function log(what, detail) {
  console.log("ok   " + what + (detail === undefined ? "" : " " + JSON.stringify(detail)));
}
function fail(what, error) {
  failures += 1;
  console.log("FAIL " + what + ": " + (error && error.message ? error.message : String(error)));
}
function expect(what, condition, detail) {
  if (condition) log(what, detail);
  else fail(what, new Error("unexpected " + JSON.stringify(detail)));
}
async function step(what, action) {
  try {
    const result = await action();
    log(what);
    return result;
  } catch (error) {
    fail(what, error);
    return undefined;
  }
}
async function refused(what, action) {
  try {
    await action();
    fail(what, new Error("was not refused"));
  } catch (error) {
    log(what + " (refused)");
  }
}

// A plain HTTP request in the Kii dialect.
function request(method, path, token, body, contentType) {
  return new Promise((resolve, reject) => {
    const url = new URL(baseUrl + path);
    const headers = { "x-kii-appid": appId, "x-kii-appkey": appKey };
    if (token) headers["Authorization"] = "Bearer " + token;
    if (contentType) headers["Content-Type"] = contentType;
    if (body !== undefined) headers["Content-Length"] = Buffer.byteLength(body);
    const req = http.request({ method, hostname: url.hostname, port: url.port, path: url.pathname, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString("utf8") }));
    });
    req.on("error", reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

function names(results) {
  return results.map((o) => o.get("name"));
}

async function all() {
  const suffix = Date.now().toString(36);
  const name = "sdk-user-" + suffix;
  const user = KiiUser.userWithUsername(name, "sdk-pass-1234");
  user.set("DisplayName", "From the library");
  await step("register", () => user.register());
  const loggedIn = await step("login", () => KiiUser.authenticate(name, "sdk-pass-1234"));
  if (!loggedIn) return;
  const token = loggedIn.getAccessToken();
  await step("read the user", () => loggedIn.refresh());
  expect("the user's field", loggedIn.get("DisplayName") === "From the library", loggedIn.get("DisplayName"));
  await step("update the user", () => loggedIn.update(null, null, { Level: 7 }));
  await step("read the update", () => loggedIn.refresh());
  expect("the updated field", loggedIn.get("Level") === 7, loggedIn.get("Level"));
  await step("login with the token", () => KiiUser.authenticateWithToken(token));

  const bucket = Kii.bucketWithName("SdkScores" + suffix);
  const rows = [["ann", 5], ["ben", 9], ["cat", 1], ["dan", 7], ["bea", 3]];
  const saved = [];
  for (const [n, p] of rows) {
    const o = bucket.createObject();
    o.set("name", n);
    o.set("point", p);
    saved.push(await step("create a record " + n, () => o.save()));
  }
  const first = saved[0];
  if (first) {
    first.set("point", 6);
    await step("update part of a record", () => first.save());
    await step("read it back", () => first.refresh());
    expect("the partial update", first.get("point") === 6 && first.get("name") === "ann", first.get("point"));
    first.set("name", "anna");
    await step("replace a record", () => first.saveAllFields());
    await step("read the replacement", () => first.refresh());
    expect("the replacement", first.get("name") === "anna" && first.get("point") === 6, first.get("name"));
  }
  const queries = [
    ["equals", KiiClause.equals("name", "cat"), ["cat"]],
    ["not equals", KiiClause.notEquals("name", "cat"), ["anna", "ben", "dan", "bea"]],
    ["greater than", KiiClause.greaterThan("point", 6), ["ben", "dan"]],
    ["greater or equal", KiiClause.greaterThanOrEqual("point", 6), ["anna", "ben", "dan"]],
    ["less than", KiiClause.lessThan("point", 3), ["cat"]],
    ["less or equal", KiiClause.lessThanOrEqual("point", 3), ["cat", "bea"]],
    ["in", KiiClause.inClause("point", [1, 9]), ["ben", "cat"]],
    ["starts with", KiiClause.startsWith("name", "b"), ["ben", "bea"]],
    ["and", KiiClause.and(KiiClause.startsWith("name", "b"), KiiClause.greaterThan("point", 4)), ["ben"]],
    ["or", KiiClause.or(KiiClause.equals("point", 1), KiiClause.equals("point", 9)), ["ben", "cat"]],
  ];
  for (const [what, clause, expected] of queries) {
    const params = await step("query " + what, () => bucket.executeQuery(KiiQuery.queryWithClause(clause)));
    if (params) {
      const got = names(params[1]);
      expect("results of " + what, JSON.stringify(got) === JSON.stringify(expected), got);
    }
  }
  const top = KiiQuery.queryWithClause(null);
  top.sortByDesc("point");
  top.setLimit(2);
  const page = await step("query sorted with a limit", () => bucket.executeQuery(top));
  if (page) {
    expect("the top two", JSON.stringify(names(page[1])) === JSON.stringify(["ben", "dan"]), names(page[1]));
    expect("a next page", page[2] !== null && page[2] !== undefined, page[2]);
    if (page[2]) {
      const next = await step("query the next page", () => bucket.executeQuery(page[2]));
      if (next) expect("the next two", JSON.stringify(names(next[1])) === JSON.stringify(["anna", "bea"]), names(next[1]));
    }
  }
  const counted = await step("count", () => bucket.countWithQuery(KiiQuery.queryWithClause(KiiClause.startsWith("name", "b"))));
  if (counted) expect("the count", counted[2] === 2, counted[2]);

  // Bodies over plain HTTP, then the library publishes and the published address is fetched.
  if (first) {
    const objectPath = "/api/apps/" + appId + "/buckets/SdkScores" + suffix + "/objects/" + first.getID();
    const up = await request("PUT", objectPath + "/body", token, "body of the record", "text/plain");
    expect("upload a body", up.status < 300, up.status);
    const down = await request("GET", objectPath + "/body", token);
    expect("download the body", down.status === 200 && down.body === "body of the record", down.status);
    const published = await step("publish the body", () => first.publishBody());
    if (published) {
      const url = new URL(published[1]);
      const fetched = await new Promise((resolve, reject) => {
        http.get({ hostname: url.hostname, port: url.port, path: url.pathname }, (res) => {
          let text = "";
          res.on("data", (c) => (text += c));
          res.on("end", () => resolve({ status: res.statusCode, body: text }));
        }).on("error", reject);
      });
      expect("fetch the published address", fetched.status === 200 && fetched.body === "body of the record", fetched.status);
    }
  }

  const entry = Kii.serverCodeEntry("del_friend");
  const called = await step("call a server-code entry", () => entry.execute({ id: "nobody" }));
  if (called) expect("the entry's answer", called[2] && called[2].getReturnedValue() !== undefined, called[2] && called[2].getReturnedValue());

  if (saved[2]) {
    await step("delete a record", () => saved[2].delete());
    await refused("read the deleted record", () => saved[2].refresh());
  }

  // Refusals.
  await refused("login with a wrong password", () => KiiUser.authenticate(name, "wrong-pass-1234"));
  await refused("register a taken login name", () => KiiUser.userWithUsername(name, "other-pass-1234").register());
  if (saved[1]) {
    const stale = sdk.KiiObject.objectWithURI(saved[1].objectURI());
    await step("read a second copy", () => stale.refresh());
    saved[1].set("point", 10);
    await step("save through the first copy", () => saved[1].save(null, false));
    stale.set("point", 11);
    await refused("save a stale version", () => stale.save(null, false));
  }
}

async function write() {
  const user = KiiUser.userWithUsername("interop-sdk", "interop-pass-1234");
  await step("register", () => user.register());
  const bucket = Kii.bucketWithName("Interop");
  const o = bucket.createObject();
  o.set("from", "library");
  o.set("n", 1);
  await step("create a record for our client", () => o.save());
}

async function read() {
  await step("login", () => KiiUser.authenticate("interop-sdk", "interop-pass-1234"));
  const params = await step("query our client's record",
    () => Kii.bucketWithName("Interop").executeQuery(KiiQuery.queryWithClause(KiiClause.equals("from", "client"))));
  if (params) expect("our client's record", params[1].length === 1 && params[1][0].get("n") === 2, params[1].length);
}

const run = { all, write, read }[mode];
if (!run) {
  console.error("unknown mode " + mode);
  process.exit(2);
}
run().then(
  () => {
    console.log(failures === 0 ? "all checks passed" : failures + " checks failed");
    process.exit(failures === 0 ? 0 : 1);
  },
  (error) => {
    console.log("FAIL " + error);
    process.exit(1);
  });
