-- An empty yltx archive: one row per download in main, one row per reading in sub.
-- It has the current layout version (user_version, the last line). An archive
-- of an older version is brought here by the steps in SchemaUpgrade.cpp, so a
-- new version changes both.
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
PRAGMA user_version=1;
