-- An empty yltx archive: one row per download in main, one row per reading in sub.
-- It has the current layout version (user_version, the last line). An archive
-- of an older version is brought here by the steps in SchemaUpgradeSqlite.cpp
-- (a server's by those in SchemaUpgradeServer.cpp), so a new version changes
-- all three. main and sub keep the layout every copy of the program reads;
-- what later versions know of a download lives in tables beside them, in
-- plain SQL that a server database takes as it is.
PRAGMA journal_mode=WAL;
CREATE TABLE main(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xzsj DATETIME
);
CREATE TABLE sub(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fid INTEGER,
  rq DATETIME,
  yl DOUBLE,
  dw VARCHAR(10),
  dxh VARCHAR(15),
  dw1 VARCHAR(10),
  wd VARCHAR(20)
);
CREATE INDEX sub_fid ON sub(fid);
-- One row per download (fid = main.id), written in the same transaction as
-- the download: where it came from, its readings' count and time span, and
-- the user's fields. Times are local wall-clock text like main.xzsj.
CREATE TABLE download_info(
  fid INTEGER NOT NULL PRIMARY KEY,
  uuid VARCHAR(36) NOT NULL UNIQUE,
  kind VARCHAR(10),
  model VARCHAR(40),
  range_low VARCHAR(20),
  range_high VARCHAR(20),
  range_unit VARCHAR(10),
  signal_model INTEGER,
  port VARCHAR(255),
  started TIMESTAMP,
  ended TIMESTAMP,
  first_rq TIMESTAMP,
  last_rq TIMESTAMP,
  readings INTEGER NOT NULL DEFAULT 0,
  site VARCHAR(200),
  operator_name VARCHAR(100),
  note VARCHAR(4000)
);
CREATE INDEX download_info_model ON download_info(model);
-- Every change of a user's field of a download, in order (seq from 1 per
-- download): the text before and after, and when it changed.
CREATE TABLE note_history(
  fid INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  field VARCHAR(20) NOT NULL,
  old_text VARCHAR(4000),
  new_text VARCHAR(4000),
  changed TIMESTAMP NOT NULL,
  PRIMARY KEY (fid, seq)
);
-- Downloads recorded together, one per gauge of a recording of several
-- gauges: the group (its uuid stays the same wherever it is copied) and its
-- members (fid = main.id) in the gauges' order, each in one group at most.
CREATE TABLE download_group(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid VARCHAR(36) NOT NULL UNIQUE,
  started TIMESTAMP,
  ended TIMESTAMP,
  name VARCHAR(200),
  site VARCHAR(200),
  operator_name VARCHAR(100),
  note VARCHAR(4000)
);
CREATE TABLE group_member(
  group_id INTEGER NOT NULL,
  fid INTEGER NOT NULL UNIQUE,
  seq INTEGER NOT NULL,
  PRIMARY KEY (group_id, seq)
);
PRAGMA user_version=4;
