<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>LeftOutRecord</name>
    <message>
        <source>……另有 %1 条记录未保存</source>
        <translation>... and %1 more records not stored</translation>
    </message>
    <message>
        <source>第 %1 条记录</source>
        <translation>record %1</translation>
    </message>
    <message>
        <source>第 %1 至 %2 条记录</source>
        <translation>records %1 to %2</translation>
    </message>
    <message>
        <source>超出下载缓冲区</source>
        <translation>past the end of the download buffer</translation>
    </message>
    <message>
        <source>日期时间无效</source>
        <translation>impossible date and time</translation>
    </message>
    <message>
        <source>数据库拒绝保存</source>
        <translation>refused by the archive</translation>
    </message>
    <message>
        <source>不是有效的读数</source>
        <translation>not a reading</translation>
    </message>
    <message>
        <source>在传输中损坏</source>
        <translation>damaged on the line</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2，未保存</source>
        <translation>%1: %2; not stored</translation>
    </message>
</context>
<context>
    <name>yltx::AboutBox</name>
    <message>
        <source>版本：</source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>技术支持</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>压力通信软件用于手持式数字压力表：识别仪表、实时读取、设置时钟和参数、下载存储的数据并归档、浏览、绘图和导出。

支持的型号：KV3500、KV3640、KV3650、KV3660

使用中如有问题，请与仪表的供应商联系，并提供仪表型号、机器编号和本软件的版本号。</source>
        <translation>Pressure gauge communication works with handheld digital pressure gauges: it identifies the gauge, reads it live, sets its clock and parameters, downloads its stored readings into the archive, and browses, charts and exports them.

Supported models: KV3500, KV3640, KV3650, KV3660

For help, contact your gauge supplier and give the gauge model, its serial number and this program&apos;s version.</translation>
    </message>
    <message>
        <source>以 yltx --trace 启动时，与仪表之间的通信记录在：</source>
        <translation>Started as yltx --trace, the communication with the gauge is logged in:</translation>
    </message>
</context>
<context>
    <name>yltx::AccuracyClass</name>
    <message>
        <source>一般压力表准确度等级</source>
        <translation>General pressure gauge accuracy class</translation>
    </message>
    <message>
        <source>工业仪表准确度等级</source>
        <translation>Industrial instrument accuracy class</translation>
    </message>
    <message>
        <source>精度等级（4A～1A）</source>
        <translation>Accuracy grade (4A to 1A)</translation>
    </message>
    <message>
        <source>分段精度等级（A～D）</source>
        <translation>Zoned accuracy grade (A to D)</translation>
    </message>
    <message>
        <source>量程百分比</source>
        <translation>Percent of span</translation>
    </message>
    <message>
        <source>读数百分比</source>
        <translation>Percent of reading</translation>
    </message>
    <message>
        <source>“%1”不是已知的准确度类别：应为 general、industrial、grade、zoned、span 或 reading。</source>
        <translation>&quot;%1&quot; is not a known kind of accuracy: use general, industrial, grade, zoned, span or reading.</translation>
    </message>
    <message>
        <source>分段精度等级须给出 1 个或 3 个百分数（前四分之一、中间一半、后四分之一）。</source>
        <translation>A zoned grade takes 1 or 3 percentages (first quarter, middle half, last quarter).</translation>
    </message>
    <message>
        <source>此类准确度须给出 1 个百分数。</source>
        <translation>This kind of accuracy takes 1 percentage.</translation>
    </message>
    <message>
        <source>准确度的百分数须大于 0 且不大于 100，请重新输入。</source>
        <translation>An accuracy percentage must be above 0 and at most 100; please enter it again.</translation>
    </message>
    <message>
        <source>%1 级（一般压力表）</source>
        <translation>Class %1 (general pressure gauge)</translation>
    </message>
    <message>
        <source>%1 级</source>
        <translation>Class %1</translation>
    </message>
    <message>
        <source>%1 级（±%2 % 量程）</source>
        <translation>Grade %1 (±%2 % of span)</translation>
    </message>
    <message>
        <source>%1 级（±%2 % / %3 % / %4 % 量程）</source>
        <translation>Grade %1 (±%2 % / %3 % / %4 % of span)</translation>
    </message>
    <message>
        <source>±%1 % 量程</source>
        <translation>±%1 % of span</translation>
    </message>
    <message>
        <source>±%1 % 读数</source>
        <translation>±%1 % of reading</translation>
    </message>
</context>
<context>
    <name>yltx::AccuracyClassInputs</name>
    <message>
        <source>准确度等级的预设，保存在配置文件中；选择后可修改</source>
        <translation>Accuracy-class presets, kept in the configuration file; change one after choosing it</translation>
    </message>
    <message>
        <source>准确度等级</source>
        <translation>Accuracy class</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>%，分段时 3/2/3</source>
        <translation>%, zoned: 3/2/3</translation>
    </message>
    <message>
        <source>允许误差的百分数；分段精度等级为前四分之一、中间一半、后四分之一三个数，用“/”分开</source>
        <translation>The permissible error in %; for a zoned grade three figures, first quarter, middle half and last quarter, separated by &quot;/&quot;</translation>
    </message>
    <message>
        <source>允许误差 %</source>
        <translation>Limit %</translation>
    </message>
    <message>
        <source>保存为预设</source>
        <translation>Save as preset</translation>
    </message>
    <message>
        <source>删除预设</source>
        <translation>Delete preset</translation>
    </message>
    <message>
        <source>预设已保存。</source>
        <translation>Preset saved.</translation>
    </message>
    <message>
        <source>预设已删除。</source>
        <translation>Preset deleted.</translation>
    </message>
    <message>
        <source>准确度的百分数“%1”不是数字：请输入一个百分数，分段精度等级输入三个，用“/”分开（如 3/2/3）。</source>
        <translation>The accuracy &quot;%1&quot; is not a number: enter one percentage, or three separated by &quot;/&quot; for a zoned grade (such as 3/2/3).</translation>
    </message>
    <message>
        <source>被检表的准确度等级：%1</source>
        <translation>Accuracy class of the gauge under test: %1</translation>
    </message>
    <message>
        <source>请给预设起一个名称（如 1.6 或 B），再保存。</source>
        <translation>Give the preset a name (such as 1.6 or B), then save it.</translation>
    </message>
    <message>
        <source>预设未保存：配置文件 %1 不能写入。</source>
        <translation>The preset was not saved: the configuration file %1 cannot be written.</translation>
    </message>
    <message>
        <source>没有这个预设：请先在列表中选择要删除的预设。</source>
        <translation>There is no such preset: first choose the preset to delete in the list.</translation>
    </message>
    <message>
        <source>至少要保留一个预设。</source>
        <translation>At least one preset must be kept.</translation>
    </message>
    <message>
        <source>预设未删除：配置文件 %1 不能写入。</source>
        <translation>The preset was not deleted: the configuration file %1 cannot be written.</translation>
    </message>
</context>
<context>
    <name>yltx::AnalysisChartView</name>
    <message>
        <source>数据分析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 小时 %2 分 %3 秒</source>
        <translation>%1 h %2 min %3 s</translation>
    </message>
</context>
<context>
    <name>yltx::AppDialogs</name>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>yltx::AppLocations</name>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>cannot write %1</translation>
    </message>
</context>
<context>
    <name>yltx::AppSettings</name>
    <message>
        <source>端口 %1 已在仪表列表中。</source>
        <translation>Port %1 is in the gauge list already.</translation>
    </message>
    <message>
        <source>仪表列表中至少要有一台仪表。</source>
        <translation>The gauge list must hold at least one gauge.</translation>
    </message>
    <message>
        <source>仪表列表中没有第 %1 台仪表。</source>
        <translation>The gauge list has no gauge %1.</translation>
    </message>
</context>
<context>
    <name>yltx::Archive</name>
    <message>
        <source>%1：%2 次下载</source>
        <translation>%1: %2 downloads</translation>
    </message>
    <message>
        <source>（只读：可以浏览，不能下载或删除）</source>
        <translation> (read-only: you can browse, not download or delete)</translation>
    </message>
    <message>
        <source>（只读：可以浏览，不能下载或删除；缺少权限：%1）</source>
        <translation> (read-only: you can browse, not download or delete; missing rights: %1)</translation>
    </message>
    <message>
        <source>。</source>
        <translation>; </translation>
    </message>
    <message>
        <source>此数据库是旧版本，保存数据时会自动升级</source>
        <translation>this archive is of an older version; it will be upgraded when something is stored</translation>
    </message>
    <message>
        <source>检定日期无效：请给出检定的日期。</source>
        <translation>The calibration date is not valid: give the date of the calibration.</translation>
    </message>
    <message>
        <source>检定周期须为 1 到 %1 个月，请重新输入检定周期。</source>
        <translation>The calibration interval must be 1 to %1 months; enter the interval again.</translation>
    </message>
    <message>
        <source>这次检定还没有结论：最后一轮既没有做完，也没有发现不合格。请记录完所有检定点后再保存。</source>
        <translation>This calibration has no verdict yet: its last run is neither finished nor has it found a failure. Record every test point, then save it.</translation>
    </message>
    <message>
        <source>被检表的制造厂</source>
        <translation>The maker of the gauge under test</translation>
    </message>
    <message>
        <source>被检表的型号</source>
        <translation>The model of the gauge under test</translation>
    </message>
    <message>
        <source>被检表的编号</source>
        <translation>The serial number of the gauge under test</translation>
    </message>
    <message>
        <source>标准器的型号</source>
        <translation>The model of the standard</translation>
    </message>
    <message>
        <source>标准器的编号</source>
        <translation>The serial number of the standard</translation>
    </message>
    <message>
        <source>检定员</source>
        <translation>The operator&apos;s name</translation>
    </message>
    <message>
        <source>%1最多 %2 个字，请改短。</source>
        <translation>%1 may have at most %2 characters; shorten it.</translation>
    </message>
    <message>
        <source>准确度等级的名称最多 100 个字，请改短。</source>
        <translation>The name of the accuracy class may have at most 100 characters; shorten it.</translation>
    </message>
    <message>
        <source>标准器没有型号和编号：无法为它保存准确度。请先联机识别标准器。</source>
        <translation>The standard has no model or serial number: its accuracy cannot be kept for it. Connect and identify the standard first.</translation>
    </message>
    <message>
        <source>本机安装的程序无法连接 PostgreSQL 服务器：缺少 Qt 的驱动 QPSQL（Debian 软件包 libqt6sql6-psql）</source>
        <translation>this installation cannot reach a PostgreSQL server: Qt&apos;s driver QPSQL is missing (Debian package libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>无法连接数据库服务器（%1）：%2</source>
        <translation>cannot connect to the archive server (%1): %2</translation>
    </message>
    <message>
        <source>第 %1 次下载已不在数据库中（已在本程序或其他程序中删除）</source>
        <translation>download %1 is no longer in the archive (deleted in this or another program)</translation>
    </message>
    <message>
        <source>找不到数据库文件：%1</source>
        <translation>archive file not found: %1</translation>
    </message>
    <message>
        <source>%1 是文件夹，不是数据库</source>
        <translation>%1 is a directory, not an archive</translation>
    </message>
    <message>
        <source>文件或其所在文件夹是只读的（保存和删除需要两者都可写）</source>
        <translation>the file or its folder is read-only (storing and deleting need both to be writable)</translation>
    </message>
    <message>
        <source>%2 表的 %1 权限</source>
        <translation>%1 on %2</translation>
    </message>
    <message>
        <source>%1.id 序列的 USAGE 权限</source>
        <translation>USAGE on the sequence of %1.id</translation>
    </message>
    <message>
        <source>写入权限（服务器或此数据库是只读的）</source>
        <translation>writes (the server or this database is read-only)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>保存所需的权限（无法读取：%1）</source>
        <translation>the rights to store (they could not be read: %1)</translation>
    </message>
    <message>
        <source>表 %1 缺少列 %2</source>
        <translation>table %1 lacks column %2</translation>
    </message>
    <message>
        <source>数据库以只读方式打开</source>
        <translation>the archive is open read-only</translation>
    </message>
    <message>
        <source>文件已存在：%1</source>
        <translation>file exists: %1</translation>
    </message>
    <message>
        <source>所在文件夹 %1 不存在</source>
        <translation>its folder %1 does not exist</translation>
    </message>
    <message>
        <source>缺少数据库结构资源</source>
        <translation>schema resource missing</translation>
    </message>
    <message>
        <source>数据库没有打开</source>
        <translation>the archive is not open</translation>
    </message>
    <message>
        <source>数据库以只读方式打开（此用户只能读取：缺少 %1）</source>
        <translation>the archive is open read-only (this user may only read it: it lacks %1)</translation>
    </message>
    <message>
        <source>数据库以只读方式打开（文件或其所在文件夹不可写）</source>
        <translation>the archive is open read-only (the file or its folder cannot be written)</translation>
    </message>
    <message>
        <source>数据库只为查看而打开</source>
        <translation>the archive is open for looking only</translation>
    </message>
    <message>
        <source>数据库中没有保存下载信息的表</source>
        <translation>the archive has no place for a download&apos;s details</translation>
    </message>
    <message>
        <source>数据库中没有保存这些字段的表</source>
        <translation>the archive has no place for these fields</translation>
    </message>
    <message>
        <source>没有第 %1 次下载</source>
        <translation>there is no download %1</translation>
    </message>
    <message>
        <source>数据库没有给新的下载分配 id</source>
        <translation>the database gave the new download no id</translation>
    </message>
    <message>
        <source>%1（另一个程序正在写入数据库，请等它写完后再试）</source>
        <translation>%1 (another program is writing to the archive; try again once it has finished)</translation>
    </message>
    <message>
        <source>此用户只能读取 %1：缺少 %2（保存和删除需要 main、sub、note_history 和 group_member 表的 SELECT、INSERT 和 DELETE 权限，以及 download_info 和 download_group 表的 UPDATE 权限；请联系服务器管理员）</source>
        <translation>%1 can only be read by this user: it lacks %2 (storing and deleting need SELECT, INSERT and DELETE on main, sub, note_history and group_member, and also UPDATE on download_info and download_group; ask the server&apos;s administrator)</translation>
    </message>
</context>
<context>
    <name>yltx::ArchiveCopy</name>
    <message>
        <source>读出了 %1 个读数，但数据库记为 %2 个</source>
        <translation>%1 readings were read, but the archive counts %2</translation>
    </message>
    <message>
        <source>它保存的时间（%1）无法读取</source>
        <translation>its stored time (%1) cannot be read</translation>
    </message>
    <message>
        <source>第 %1 个读数（id %2）的时间或压力无法读取</source>
        <translation>reading %1 (id %2) has a time or a pressure that cannot be read</translation>
    </message>
    <message>
        <source>它的 %1 的一次修改的时间无法读取</source>
        <translation>a change of its %1 has a time that cannot be read</translation>
    </message>
    <message>
        <source>无法复制到 %1：%2</source>
        <translation>cannot copy into %1: %2</translation>
    </message>
    <message>
        <source>%1 是旧版本的数据库：请先用本程序打开它一次（不是只读），使它升级，然后再复制</source>
        <translation>%1 is an archive of an older version: open it once with this program (not read-only) so that it is upgraded, then copy it</translation>
    </message>
    <message>
        <source>无法为 %1 中没有下载信息的下载分配 uuid：%2</source>
        <translation>cannot give the downloads of %1 without details a uuid: %2</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%3 中的第 %1 次下载%2没有复制：%4</source>
        <translation>download %1%2 of %3 is not copied: %4</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>无法把第 %1 次下载复制到 %2：%3；在它之前复制的下载已保留，再次运行复制会复制其余的下载</source>
        <translation>cannot copy download %1 into %2: %3; the downloads copied before it are kept, and running the copy again copies the rest</translation>
    </message>
    <message>
        <source>%2 中有 %1 次下载无法完整读取，没有复制</source>
        <translation>%1 downloads of %2 could not be read whole and were not copied</translation>
    </message>
    <message>
        <source>%2 中的第 %1 次检定没有复制：%3</source>
        <translation>calibration %1 of %2 is not copied: %3</translation>
    </message>
    <message>
        <source>%3 中的第 %1 次检定（%2）没有复制：%4</source>
        <translation>calibration %1 (%2) of %3 is not copied: %4</translation>
    </message>
    <message>
        <source>无法把第 %1 次检定复制到 %2：%3；在它之前复制的检定已保留，再次运行复制会复制其余的检定</source>
        <translation>cannot copy calibration %1 into %2: %3; the calibrations copied before it are kept, and running the copy again copies the rest</translation>
    </message>
    <message>
        <source>%3 中有 %1 次下载和 %2 次检定没有复制</source>
        <translation>%1 downloads and %2 calibrations of %3 were not copied</translation>
    </message>
    <message>
        <source>%2 中有 %1 次检定没有复制</source>
        <translation>%1 calibrations of %2 were not copied</translation>
    </message>
</context>
<context>
    <name>yltx::ArchiveLocation</name>
    <message>
        <source>服务器设定中 %1 的值含有空格、“;”或引号，本程序无法传递</source>
        <translation>the value of %1 in the server setting holds a space, &apos;;&apos; or a quote, which this program cannot pass on</translation>
    </message>
    <message>
        <source>数据库设定中不能写密码（它会以明文保存并显示出来）：请把它写在 ~/.pgpass、pg_service.conf 的服务中，或 PGPASSWORD 中</source>
        <translation>a password does not belong in the archive setting (it would be stored in plain text, and shown): put it in ~/.pgpass, in a service of pg_service.conf, or in PGPASSWORD</translation>
    </message>
    <message>
        <source>（格式为 postgresql://user@host:port/database?sslmode=require）</source>
        <translation> (the form is postgresql://user@host:port/database?sslmode=require)</translation>
    </message>
    <message>
        <source>服务器设定中的端口不是 1 到 65535 之间的数%1</source>
        <translation>the port in the server setting is not a number from 1 to 65535%1</translation>
    </message>
    <message>
        <source>service= 后面需要写 pg_service.conf 中的服务名</source>
        <translation>service= needs the name of a service in pg_service.conf</translation>
    </message>
    <message>
        <source>服务器设定中的服务名含有空格、“;”或引号：请只写 service=名称，名称与 pg_service.conf 中的一致</source>
        <translation>the service name in the server setting holds a space, &apos;;&apos; or a quote: write service=NAME alone, NAME as pg_service.conf has it</translation>
    </message>
    <message>
        <source>服务器设定中 [ ] 里的地址没有结束%1</source>
        <translation>the address in [ ] of the server setting is not closed%1</translation>
    </message>
    <message>
        <source>服务器设定中 [ ] 里的地址后面有多余的内容%1</source>
        <translation>the server setting has unexpected text after the address in [ ]%1</translation>
    </message>
    <message>
        <source>服务器设定中“?”后面的参数不是“名称=值”的形式（名称由字母和 _ 组成，= 后面要有值）%1</source>
        <translation>a parameter after ? in the server setting is not of the form name=value (letters and _ in the name, a value after =)%1</translation>
    </message>
    <message>
        <source>服务器设定没有指明唯一的数据库（主机后面只写一个数据库名）%1</source>
        <translation>the server setting names no single database (one name after the host)%1</translation>
    </message>
    <message>
        <source>数据库 %1</source>
        <translation>database %1</translation>
    </message>
    <message>
        <source>（默认）</source>
        <translation>(default)</translation>
    </message>
    <message>
        <source>，位于 %1%2</source>
        <translation> on %1%2</translation>
    </message>
    <message>
        <source>，服务 %1</source>
        <translation> of service %1</translation>
    </message>
    <message>
        <source>，用户 %1</source>
        <translation> as user %1</translation>
    </message>
</context>
<context>
    <name>yltx::ArchiveSearchBar</name>
    <message>
        <source>搜索型号、位置/标签、操作员、备注</source>
        <translation>Search model, location/tag, operator, note</translation>
    </message>
    <message>
        <source>在仪表型号、位置/标签、操作员和备注中查找</source>
        <translation>Find in gauge model, location/tag, operator and note</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>只列出记录时间落在这些日期内的下载</source>
        <translation>List only downloads with readings on these dates</translation>
    </message>
    <message>
        <source>全部型号</source>
        <translation>All models</translation>
    </message>
    <message>
        <source>只列出这个型号的仪表的下载</source>
        <translation>List only downloads from gauges of this model</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>yltx::ArchiveSettings</name>
    <message>
        <source>数据库设定</source>
        <translation>Archive settings</translation>
    </message>
    <message>
        <source>本机文件</source>
        <translation>File on this computer</translation>
    </message>
    <message>
        <source>PostgreSQL 服务器</source>
        <translation>PostgreSQL server</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>密码不写入配置文件：请放在 ~/.pgpass、pg_service.conf 或环境变量 PGPASSWORD 中。新的服务器数据库先用 yltx-cli init-archive 建表。</source>
        <translation>No password is written to the configuration: keep it in ~/.pgpass, pg_service.conf or PGPASSWORD. Prepare a new server database with yltx-cli init-archive first.</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择数据库文件</source>
        <translation>Choose the archive file</translation>
    </message>
    <message>
        <source>请填写数据库文件。</source>
        <translation>Enter the archive file.</translation>
    </message>
    <message>
        <source>请填写服务器地址。</source>
        <translation>Enter the server address.</translation>
    </message>
    <message>
        <source>服务器地址以 postgresql:// 开头，或写 service=名称。</source>
        <translation>A server address starts with postgresql://, or is service=NAME.</translation>
    </message>
    <message>
        <source>连接成功。</source>
        <translation>Connected. </translation>
    </message>
    <message>
        <source>无法使用：</source>
        <translation>Cannot be used: </translation>
    </message>
    <message>
        <source>数据库文件 (*.db)</source>
        <translation>Archive files (*.db)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>yltx::ArchiveSwitch</name>
    <message>
        <source>无法打开该数据库，仍使用原来的数据库。</source>
        <translation>That archive cannot be opened; the one in use stays in use.</translation>
    </message>
    <message>
        <source>数据库已打开，但配置文件不能写入：下次启动仍使用原来的数据库。</source>
        <translation>The archive is open, but the configuration cannot be written: the next start uses the old archive again.</translation>
    </message>
</context>
<context>
    <name>yltx::AtomicFile</name>
    <message>
        <source>没有给出文件名</source>
        <translation>no file name given</translation>
    </message>
    <message>
        <source>%1 是循环的符号链接</source>
        <translation>%1 is a loop of symbolic links</translation>
    </message>
    <message>
        <source>%1 是文件夹，请给出文件名</source>
        <translation>%1 is a folder; give a file name</translation>
    </message>
    <message>
        <source>%1 不是普通文件，请给出文件名</source>
        <translation>%1 is not a regular file; give a file name</translation>
    </message>
    <message>
        <source>%1 是只读的，请换一个文件名，或允许写入它</source>
        <translation>%1 is read-only; choose another name or allow writing it</translation>
    </message>
    <message>
        <source>文件夹 %1 不存在</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>无法在 %1 中创建文件：%2</source>
        <translation>cannot create a file in %1: %2</translation>
    </message>
    <message>
        <source>无法设定文件的权限：%1</source>
        <translation>cannot set its permissions: %1</translation>
    </message>
    <message>
        <source>文件没有打开</source>
        <translation>the file was not opened</translation>
    </message>
    <message>
        <source>写入磁盘失败：%1</source>
        <translation>flushing it to disk failed: %1</translation>
    </message>
    <message>
        <source>用写好的文件替换原文件失败：%1</source>
        <translation>renaming the finished file over it failed: %1</translation>
    </message>
</context>
<context>
    <name>yltx::BlockDownload</name>
    <message>
        <source>下载请求无法发送</source>
        <translation>the download request could not be sent</translation>
    </message>
</context>
<context>
    <name>yltx::Calibration</name>
    <message>
        <source>调整前</source>
        <translation>As found</translation>
    </message>
    <message>
        <source>调整后</source>
        <translation>As left</translation>
    </message>
    <message>
        <source>这次检定没有调整后的一轮。</source>
        <translation>This calibration has no as-left run.</translation>
    </message>
    <message>
        <source>两轮的次序不对：先调整前，后调整后。</source>
        <translation>The runs are in the wrong order: as found first, then as left.</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationChart</name>
    <message>
        <source>压力（%1）</source>
        <translation>Pressure (%1)</translation>
    </message>
    <message>
        <source>示值误差（%1）</source>
        <translation>Error (%1)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>允许误差 ±</source>
        <translation>± limit</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationFilter</name>
    <message>
        <source>到期天数须为 0 或更大，请重新输入。</source>
        <translation>The number of days must be 0 or more; enter it again.</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationPointsModel</name>
    <message>
        <source>允许值 %1 %2：%3</source>
        <translation>Limit %1 %2: %3</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>检定点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>标准器</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>被检示值</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>轻敲后</source>
        <translation>After tap</translation>
    </message>
    <message>
        <source>示值误差</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>误差 %FS</source>
        <translation>Error %FS</translation>
    </message>
    <message>
        <source>允许误差</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>回程误差</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>轻敲位移</source>
        <translation>Tap shift</translation>
    </message>
    <message>
        <source>U (k=2)</source>
        <translation>U (k=2)</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationReport</name>
    <message>
        <source>yyyy年MM月dd日</source>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>检定结论：%1</source>
        <translation>Conclusion: %1</translation>
    </message>
    <message>
        <source>符合 %1 的要求。</source>
        <translation>Meets the requirements of %1.</translation>
    </message>
    <message>
        <source>检定日期：%1        有效期至：%2</source>
        <translation>Calibrated on: %1        Valid until: %2</translation>
    </message>
    <message>
        <source>不符合 %1 的要求：%2。</source>
        <translation>Does not meet the requirements of %1: %2.</translation>
    </message>
    <message>
        <source>该表经检定不合格，不得按上述准确度等级使用；修理或调整后须重新检定。</source>
        <translation>The gauge failed its calibration and may not be used at the class above; after repair or adjustment it must be calibrated again.</translation>
    </message>
    <message>
        <source>检定日期：%1</source>
        <translation>Calibrated on: %1</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>相对湿度</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>检定点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>轮次</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>最大示值误差</source>
        <translation>Largest error</translation>
    </message>
    <message>
        <source>允许误差</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>最大回程误差</source>
        <translation>Largest hysteresis</translation>
    </message>
    <message>
        <source>允许回程误差</source>
        <translation>Hysteresis limit</translation>
    </message>
    <message>
        <source>最大轻敲位移</source>
        <translation>Largest tap shift</translation>
    </message>
    <message>
        <source>允许轻敲位移</source>
        <translation>Tap shift limit</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>上行示值误差</source>
        <translation>Error up</translation>
    </message>
    <message>
        <source>下行示值误差</source>
        <translation>Error down</translation>
    </message>
    <message>
        <source>回程误差</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>扩展不确定度 U (k = 2)</source>
        <translation>Uncertainty (k = 2)</translation>
    </message>
    <message>
        <source>检定结果（%1）</source>
        <translation>Results (%1)</translation>
    </message>
    <message>
        <source>调整后各检定点的结果：</source>
        <translation>As left, point by point:</translation>
    </message>
    <message>
        <source>示值误差曲线</source>
        <translation>Error against pressure</translation>
    </message>
    <message>
        <source>%1 秒内变化小于 %2 %3</source>
        <translation>moves less than %2 %3 over %1 s</translation>
    </message>
    <message>
        <source>检定条件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>轻敲</source>
        <translation>Tapped</translation>
    </message>
    <message>
        <source>稳定判据</source>
        <translation>Stable when</translation>
    </message>
    <message>
        <source>检定员</source>
        <translation>Calibrated by</translation>
    </message>
    <message>
        <source>检定日期</source>
        <translation>Calibrated on</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>检定周期</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>%1 个月</source>
        <translation>%1 months</translation>
    </message>
    <message>
        <source>有效期至</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>行程</source>
        <translation>Dir.</translation>
    </message>
    <message>
        <source>标准值</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>轻敲前示值</source>
        <translation>Before tapping</translation>
    </message>
    <message>
        <source>轻敲后示值</source>
        <translation>After tapping</translation>
    </message>
    <message>
        <source>示值</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>示值误差</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>% 量程</source>
        <translation>% of span</translation>
    </message>
    <message>
        <source>轻敲位移</source>
        <translation>Tap shift</translation>
    </message>
    <message>
        <source>重复检定：下列读数已由重新检定的读数代替，只作记录，不参与判定。</source>
        <translation>Repeated points: these readings were replaced by the readings taken again; they are kept as a record and not judged.</translation>
    </message>
    <message>
        <source>记录时间</source>
        <translation>Recorded at</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Largest</translation>
    </message>
    <message>
        <source>允许值</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>u1 = %1，%2，a 为标准器在检定点的允许误差</source>
        <translation>u1 = %1, %2, a the standard&apos;s permissible error at the point</translation>
    </message>
    <message>
        <source>u2 = %1，%2，d = %3 %4</source>
        <translation>u2 = %1, %2, d = %3 %4</translation>
    </message>
    <message>
        <source>u3 = %1，%2，s 与 n 为标准器稳定时读数的标准差与个数</source>
        <translation>u3 = %1, %2, s and n the standard deviation and number of the standard&apos;s readings while it was stable</translation>
    </message>
    <message>
        <source>u4 = %1，%2，各次循环示值误差的标准差</source>
        <translation>u4 = %1, %2, the standard deviation of the errors over the cycles</translation>
    </message>
    <message>
        <source>u_c = √(Σ uᵢ²)，U = k · u_c，k = 2</source>
        <translation>u_c = √(Σ uᵢ²), U = k · u_c, k = 2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>%1：检定结果</source>
        <translation>%1: results</translation>
    </message>
    <message>
        <source>* 超过允许值</source>
        <translation>* over its limit</translation>
    </message>
    <message>
        <source>%1结论：%2</source>
        <translation>%1 conclusion: %2</translation>
    </message>
    <message>
        <source>%1：测量不确定度（%2，k = 2）</source>
        <translation>%1: measurement uncertainty (%2, k = 2)</translation>
    </message>
    <message>
        <source>，第 %1 次循环</source>
        <translation>, cycle %1</translation>
    </message>
    <message>
        <source>被检表</source>
        <translation>Gauge under test</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>制造单位</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>测量范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>分度值</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>准确度等级</source>
        <translation>Accuracy class</translation>
    </message>
    <message>
        <source>标准器</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>标准器与检定条件</source>
        <translation>Standard and conditions</translation>
    </message>
    <message>
        <source>标准器型号</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>标准器编号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>标准器允许误差</source>
        <translation>Standard&apos;s limit</translation>
    </message>
    <message>
        <source>被检表允许误差</source>
        <translation>Gauge&apos;s limit</translation>
    </message>
    <message>
        <source>其四分之一</source>
        <translation>A quarter of it</translation>
    </message>
    <message>
        <source>标准器是否满足</source>
        <translation>Standard adequate</translation>
    </message>
    <message>
        <source>满足</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>不满足</source>
        <translation>No</translation>
    </message>
    <message>
        <source>标准器满足要求：在每个检定点，标准器的允许误差都不大于被检表允许误差的四分之一。</source>
        <translation>The standard is adequate: at every test point its permissible error is at most a quarter of the gauge&apos;s.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>:</translation>
    </message>
    <message>
        <source>这次检定还没有完成，不能出具证书：请先记录每个检定点的读数。</source>
        <translation>This calibration is not complete, so it cannot have a certificate: record the readings of every test point first.</translation>
    </message>
    <message>
        <source>这次检定还没有证书编号：请先保存检定，编号由证书编号规则给出。</source>
        <translation>This calibration has no certificate number yet: save it first, and the number pattern gives it one.</translation>
    </message>
    <message>
        <source>检定日期或有效期无效，算不出有效期：请填写检定日期和 1 到 %1 个月的有效期。</source>
        <translation>The calibration date or interval is not valid, so there is no due date: enter the calibration date and an interval of 1 to %1 months.</translation>
    </message>
    <message>
        <source>检定记录</source>
        <translation>Calibration Record</translation>
    </message>
    <message>
        <source>检定结果通知书</source>
        <translation>Notice of Non-conformity</translation>
    </message>
    <message>
        <source>检定证书</source>
        <translation>Calibration Certificate</translation>
    </message>
    <message>
        <source>通知书编号：</source>
        <translation>Notice No.: </translation>
    </message>
    <message>
        <source>证书编号：</source>
        <translation>Certificate No.: </translation>
    </message>
    <message>
        <source>核验员</source>
        <translation>Checked by</translation>
    </message>
    <message>
        <source>批准人</source>
        <translation>Approved by</translation>
    </message>
    <message>
        <source>检定点</source>
        <comment>the list of test points</comment>
        <translation>Test points</translation>
    </message>
    <message>
        <source>允许误差</source>
        <comment>the standard&apos;s accuracy</comment>
        <translation>Accuracy</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationResultPage</name>
    <message>
        <source>不确定度明细：在表中选择一个读数</source>
        <translation>Uncertainty budget: choose a reading in the table</translation>
    </message>
    <message>
        <source>分量</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Basis</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>u</source>
        <translation>u</translation>
    </message>
    <message>
        <source>返回检定</source>
        <translation>Back to the run</translation>
    </message>
    <message>
        <source>保存到数据库</source>
        <translation>Store in the archive</translation>
    </message>
    <message>
        <source>检定记录 PDF</source>
        <translation>Record PDF</translation>
    </message>
    <message>
        <source>证书 PDF</source>
        <translation>Certificate PDF</translation>
    </message>
    <message>
        <source>打印记录</source>
        <translation>Print record</translation>
    </message>
    <message>
        <source>打印证书</source>
        <translation>Print certificate</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>检定结论：%1</source>
        <translation>Conclusion: %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2；</source>
        <translation>%1: %2; </translation>
    </message>
    <message>
        <source>，第 %1 次循环</source>
        <translation>, cycle %1</translation>
    </message>
    <message>
        <source>最大%1 %2，允许 %3 %4，在 %5：%6</source>
        <translation>%1: largest %2, limit %3 %4, at %5: %6</translation>
    </message>
    <message>
        <source>不确定度明细（%1，%2，单位 %3）</source>
        <translation>Uncertainty budget (%1, %2, in %3)</translation>
    </message>
    <message>
        <source>合成标准不确定度 u_c</source>
        <translation>Combined standard uncertainty u_c</translation>
    </message>
    <message>
        <source>扩展不确定度 U</source>
        <translation>Expanded uncertainty U</translation>
    </message>
    <message>
        <source>已保存：证书编号 %1，有效期至 %2。</source>
        <translation>Stored: certificate No. %1, valid until %2.</translation>
    </message>
    <message>
        <source>已保存：结果通知书编号 %1（不合格）。</source>
        <translation>Stored: notice No. %1 (failed).</translation>
    </message>
    <message>
        <source>保存到数据库后，检定证书才有编号</source>
        <translation>The certificate gets its number once the calibration is stored in the archive</translation>
    </message>
    <message>
        <source>通知书 PDF</source>
        <translation>Notice PDF</translation>
    </message>
    <message>
        <source>打印通知书</source>
        <translation>Print notice</translation>
    </message>
    <message>
        <source>（%1 %FS）</source>
        <translation> (%1 %FS)</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationRunPage</name>
    <message>
        <source>返回设置</source>
        <translation>Back to setup</translation>
    </message>
    <message>
        <source>回到检定设置（已记录的检定点将放弃）</source>
        <translation>Back to the setup (the points recorded are given up)</translation>
    </message>
    <message>
        <source>调整后再检</source>
        <translation>Adjust and run again</translation>
    </message>
    <message>
        <source>调整被检表后，按相同的检定点再检一轮（调整后），与调整前一同保存</source>
        <translation>After adjusting the gauge, run the same points again (as left), stored with the as-found run</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>结束检定，查看结果并保存</source>
        <translation>End the calibration, see the result and store it</translation>
    </message>
    <message>
        <source>请先在表中选择要重复的检定点。</source>
        <translation>First choose the point to repeat in the table.</translation>
    </message>
    <message>
        <source>当前检定点</source>
        <translation>Current point</translation>
    </message>
    <message>
        <source>标准器读数</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>等待读数</source>
        <translation>Waiting for readings</translation>
    </message>
    <message>
        <source>被检表示值</source>
        <translation>Gauge under test</translation>
    </message>
    <message>
        <source>示值</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>轻敲后示值</source>
        <translation>After tapping</translation>
    </message>
    <message>
        <source>记录（Enter）</source>
        <translation>Record (Enter)</translation>
    </message>
    <message>
        <source>记录当前检定点：标准器取稳定时段的平均值</source>
        <translation>Record the current point: the standard as the mean of its stable readings</translation>
    </message>
    <message>
        <source>重复选中点</source>
        <translation>Repeat selected</translation>
    </message>
    <message>
        <source>重新检定表中选中的点；新的记录替换原记录，原记录保留在检定记录中</source>
        <translation>Take the point selected in the table again; the new record replaces the old one, which the calibration record keeps</translation>
    </message>
    <message>
        <source>轻敲前示值（%1）</source>
        <translation>Before tapping (%1)</translation>
    </message>
    <message>
        <source>输出电流（mA）</source>
        <translation>Output current (mA)</translation>
    </message>
    <message>
        <source>示值（%1）</source>
        <translation>Reading (%1)</translation>
    </message>
    <message>
        <source>轻敲后示值（%1）</source>
        <translation>After tapping (%1)</translation>
    </message>
    <message>
        <source>由标准器的电信号通道读取</source>
        <translation>Read on the standard&apos;s signal channel</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>%1 第 %2/%3 点</source>
        <translation>%1, point %2 of %3</translation>
    </message>
    <message>
        <source>，第 %1/%2 次循环</source>
        <translation>, cycle %1 of %2</translation>
    </message>
    <message>
        <source>本轮已全部记录</source>
        <translation>Every point of this run is recorded</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>未稳定：读数尚不足 %1 秒</source>
        <translation>Not stable: readings cover less than %1 s</translation>
    </message>
    <message>
        <source>%1 秒内变化 %2 %3（须小于 %4 %3）</source>
        <translation>change over %1 s %2 %3 (less than %4 %3 needed)</translation>
    </message>
    <message>
        <source>稳定：%1</source>
        <translation>Stable: %1</translation>
    </message>
    <message>
        <source>未稳定：%1</source>
        <translation>Not stable: %1</translation>
    </message>
    <message>
        <source>相当于 %1 %2</source>
        <translation>stands for %1 %2</translation>
    </message>
    <message>
        <source>被检表读数</source>
        <translation>Reading of gauge under test</translation>
    </message>
    <message>
        <source>手动输入</source>
        <translation>Typed in</translation>
    </message>
    <message>
        <source>指针式压力表的示值须由人读取后输入</source>
        <translation>A pointer gauge is read by eye and its readings typed in</translation>
    </message>
    <message>
        <source>没有另外联机的仪表</source>
        <translation>No other gauge is connected</translation>
    </message>
    <message>
        <source>被检表是另一个端口上联机的仪表时，从它读取示值</source>
        <translation>When the gauge under test is a gauge connected on another port, its readings are taken from it</translation>
    </message>
    <message>
        <source>由所选仪表读取</source>
        <translation>Read from the chosen gauge</translation>
    </message>
    <message>
        <source>等待所选仪表的读数</source>
        <translation>Waiting for a reading of the chosen gauge</translation>
    </message>
    <message>
        <source>读自 %1</source>
        <translation>Read from %1</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationSetupPage</name>
    <message>
        <source>请输入%1。</source>
        <translation>Enter %1.</translation>
    </message>
    <message>
        <source>%1“%2”不是数字，请重新输入。</source>
        <translation>%1 &quot;%2&quot; is not a number: enter it again.</translation>
    </message>
    <message>
        <source>%1“%2”不是数字：请输入数字，或留空。</source>
        <translation>%1 &quot;%2&quot; is not a number: enter a number, or leave it empty.</translation>
    </message>
    <message>
        <source>被检表量程的下限</source>
        <translation>the low end of the range of the gauge under test</translation>
    </message>
    <message>
        <source>被检表量程的上限</source>
        <translation>the high end of the range of the gauge under test</translation>
    </message>
    <message>
        <source>被检表的分度值</source>
        <translation>the resolution of the gauge under test</translation>
    </message>
    <message>
        <source>标准器的允许误差</source>
        <translation>the standard&apos;s permissible error</translation>
    </message>
    <message>
        <source>检定点“%1”不是数字：请输入由小到大的数字，用空格分开。</source>
        <translation>The test point &quot;%1&quot; is not a number: enter numbers in ascending order, separated by spaces.</translation>
    </message>
    <message>
        <source>稳定判据的变化量</source>
        <translation>the change of the stability rule</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>The temperature</translation>
    </message>
    <message>
        <source>相对湿度</source>
        <translation>The humidity</translation>
    </message>
    <message>
        <source>标准器的量程未知：请关闭本窗口，重新联机后再检定。</source>
        <translation>The standard&apos;s range is not known: close this window, connect again, then calibrate.</translation>
    </message>
    <message>
        <source>开始检定</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>检查输入，然后按检定点逐点检定</source>
        <translation>Checks the inputs, then takes the gauge through its test points</translation>
    </message>
    <message>
        <source>被检表</source>
        <translation>Gauge under test</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>制造厂</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>被检表的分度值（最小分格或显示分辨力），单位同量程</source>
        <translation>The gauge&apos;s resolution (its smallest division or display step), in the range&apos;s unit</translation>
    </message>
    <message>
        <source>分度值</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>标准器（已连接的仪表）</source>
        <translation>Standard (the connected gauge)</translation>
    </message>
    <message>
        <source>标准器的出厂编号：仪表不报告编号，请按铭牌输入；其准确度按型号和编号保存</source>
        <translation>The standard&apos;s serial number: the gauge does not report one, enter it from its plate; its accuracy is kept by model and serial number</translation>
    </message>
    <message>
        <source>% 量程</source>
        <translation>% of span</translation>
    </message>
    <message>
        <source>% 读数</source>
        <translation>% of reading</translation>
    </message>
    <message>
        <source>绝对值</source>
        <translation>absolute</translation>
    </message>
    <message>
        <source>标准器的允许误差（±）：每台标准器输入一次，之后自动填入</source>
        <translation>The standard&apos;s permissible error (±): entered once per standard, filled in afterwards</translation>
    </message>
    <message>
        <source>允许误差</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>检定步骤</source>
        <translation>Procedure</translation>
    </message>
    <message>
        <source>检定点，单位同被检表量程，用空格或逗号分开，由小到大</source>
        <translation>Test points in the range&apos;s unit, ascending, separated by spaces or commas</translation>
    </message>
    <message>
        <source>检定点</source>
        <translation>Test points</translation>
    </message>
    <message>
        <source>按量程均分</source>
        <translation>Even over range</translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>每次循环先上行（由低到高）再下行（由高到低）</source>
        <translation>Each cycle goes up (low to high), then down (high to low)</translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>轻敲</source>
        <translation>Tapping</translation>
    </message>
    <message>
        <source> 秒内</source>
        <translation> s</translation>
    </message>
    <message>
        <source>标准器读数在设定时间内的变化（最大减最小）小于此值时为稳定，单位同标准器</source>
        <translation>The standard is stable when its readings over the set time change (largest less smallest) by less than this, in the standard&apos;s unit</translation>
    </message>
    <message>
        <source>变化 &lt;</source>
        <translation>change &lt;</translation>
    </message>
    <message>
        <source>稳定判据</source>
        <translation>Stable when</translation>
    </message>
    <message>
        <source>环境</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>检定员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source> 个月</source>
        <translation> months</translation>
    </message>
    <message>
        <source>检定周期</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>未知（请重新联机）</source>
        <translation>not known (connect again)</translation>
    </message>
    <message>
        <source>变送器的输出电流由标准器的电信号通道读取。</source>
        <translation>The transmitter&apos;s output current is read on the standard&apos;s signal channel.</translation>
    </message>
    <message>
        <source>标准器不测量电流：变送器的输出电流请在检定时逐点输入。</source>
        <translation>The standard does not measure current: enter the transmitter&apos;s output current at each point.</translation>
    </message>
    <message>
        <source>标准器满足要求：各检定点上其允许误差不大于被检表的四分之一。</source>
        <translation>The standard is good enough: at every test point its permissible error is at most a quarter of the gauge&apos;s.</translation>
    </message>
    <message>
        <source>轻敲前后各读一次</source>
        <translation>Read before and after tapping</translation>
    </message>
    <message>
        <source>指针式压力表在轻敲表壳前后各读一次示值；其他类型不轻敲</source>
        <translation>A pointer gauge is read before and after its case is tapped; other kinds are not tapped</translation>
    </message>
    <message>
        <source>被检表是另一个端口上联机的仪表时，从它读取示值</source>
        <translation>When the gauge under test is a gauge connected on another port, its readings are taken from it</translation>
    </message>
    <message>
        <source>被检表读数</source>
        <translation>Reading of gauge under test</translation>
    </message>
    <message>
        <source>手动输入</source>
        <translation>Typed in</translation>
    </message>
</context>
<context>
    <name>yltx::CalibrationWindow</name>
    <message>
        <source>检定/校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>标准器的准确度未能读出：%1</source>
        <translation>The standard&apos;s accuracy could not be read: %1</translation>
    </message>
    <message>
        <source>仍要用这台标准器检定吗？</source>
        <translation>Calibrate with this standard all the same?</translation>
    </message>
    <message>
        <source>标准器的准确度未能保存（下次需重新输入）：%1</source>
        <translation>The standard&apos;s accuracy could not be kept (enter it again next time): %1</translation>
    </message>
    <message>
        <source>请调整被检表，然后按相同的检定点再检一轮（调整后）。</source>
        <translation>Adjust the gauge under test, then take it through the same points again (as left).</translation>
    </message>
    <message>
        <source>示值“%1”不是数字，请重新输入。</source>
        <translation>The reading &quot;%1&quot; is not a number: enter it again.</translation>
    </message>
    <message>
        <source>轻敲后示值“%1”不是数字，请重新输入。</source>
        <translation>The reading after tapping &quot;%1&quot; is not a number: enter it again.</translation>
    </message>
    <message>
        <source>已记录：%1 %2 %3。</source>
        <translation>Recorded: %1 %2 %3.</translation>
    </message>
    <message>
        <source>重复检定 %1 %2 %3：请把压力调回该点，新的记录将替换原记录。</source>
        <translation>Repeating %1 %2 %3: bring the pressure back to the point; the new record replaces the old one.</translation>
    </message>
    <message>
        <source>数据库为只读或版本过旧，不能保存检定结果。</source>
        <translation>The archive is read-only or of an older layout: the calibration cannot be stored.</translation>
    </message>
    <message>
        <source>放弃已记录的 %1 个检定点，回到检定设置吗？</source>
        <translation>Give up the %1 points recorded and go back to the setup?</translation>
    </message>
    <message>
        <source>检定结果未保存：%1</source>
        <translation>The calibration was not stored: %1</translation>
    </message>
    <message>
        <source>检定结果尚未保存到数据库，关闭后将丢失。确定要关闭吗？</source>
        <translation>The calibration is not stored in the archive yet and is lost when the window closes. Close it?</translation>
    </message>
    <message>
        <source>标准器的读数“%1”不是数字</source>
        <translation>The standard&apos;s reading &quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>标准器无应答（端口 %1）</source>
        <translation>The standard does not answer (port %1)</translation>
    </message>
    <message>
        <source>与标准器的连接中断，正在重试……</source>
        <translation>The connection to the standard is lost; trying again...</translation>
    </message>
    <message>
        <source>已重新连接标准器。</source>
        <translation>The standard is connected again.</translation>
    </message>
    <message>
        <source>端口上换了另一台仪表：标准器不再是原来的那台，读数已停止。请关闭本窗口后重新联机。</source>
        <translation>Another gauge is on the port: the standard is not the one it was, and reading has stopped. Close this window and connect again.</translation>
    </message>
    <message>
        <source>标准器的电信号不是电流（%1）：请把变送器的输出接到标准器的电流通道。</source>
        <translation>The standard&apos;s signal is not a current (%1): connect the transmitter&apos;s output to the standard&apos;s current channel.</translation>
    </message>
    <message>
        <source>保存 %1</source>
        <translation>Save %1</translation>
    </message>
    <message>
        <source>被检表</source>
        <translation>gauge</translation>
    </message>
    <message>
        <source>%1未能保存：%2</source>
        <translation>%1 was not saved: %2</translation>
    </message>
    <message>
        <source>%1已保存为 %2</source>
        <translation>%1 saved as %2</translation>
    </message>
    <message>
        <source>无法开始打印，请检查打印机。</source>
        <translation>Cannot start printing. Check the printer.</translation>
    </message>
    <message>
        <source>%1 已不在联机仪表中：请改为手动输入。</source>
        <translation>%1 is no longer among the connected gauges: choose typed readings.</translation>
    </message>
    <message>
        <source>%1 的读数“%2”不是数字</source>
        <translation>The reading “%2” of %1 is not a number</translation>
    </message>
    <message>
        <source>%1 无应答：没有被检表的读数</source>
        <translation>%1 does not answer: no reading of the gauge under test</translation>
    </message>
    <message>
        <source>与 %1 的连接中断，正在重试……</source>
        <translation>The connection to %1 was lost, retrying…</translation>
    </message>
    <message>
        <source>%1 上换了另一台仪表，读数已停止：请改为手动输入。</source>
        <translation>Another gauge is now on %1 and reading has stopped: choose typed readings.</translation>
    </message>
    <message>
        <source>没有 %1 的新读数：请等它应答后再记录，或改为手动输入。</source>
        <translation>No new reading of %1: wait until it answers before recording, or choose typed readings.</translation>
    </message>
</context>
<context>
    <name>yltx::CertificateNumber</name>
    <message>
        <source>证书编号格式“%1”的花括号不成对。请把每个字段写在一对花括号里，如 {yyyy}、{seq}。</source>
        <translation>The braces of the certificate number pattern &quot;%1&quot; do not pair up. Please write each field in one pair of braces, such as {yyyy} or {seq}.</translation>
    </message>
    <message>
        <source>证书编号格式中 {seq:N} 的宽度须为 1 到 %1，请改正。</source>
        <translation>The width in {seq:N} of the certificate number pattern must be 1 to %1; please correct it.</translation>
    </message>
    <message>
        <source>证书编号格式中的字段“{%1}”不认识。请只用这些字段：{yyyy}、{yy}、{mm}、{dd}、{seq}、{seq:4}。</source>
        <translation>The field &quot;{%1}&quot; of the certificate number pattern is not known. Please use only these fields: {yyyy}, {yy}, {mm}, {dd}, {seq}, {seq:4}.</translation>
    </message>
    <message>
        <source>证书编号格式须含且只含一个序号字段 {seq}（或 {seq:4} 等），每个编号才不同。请改正格式。</source>
        <translation>The certificate number pattern must hold exactly one sequence field {seq} (or {seq:4} and so on) so that every number differs. Please correct the pattern.</translation>
    </message>
</context>
<context>
    <name>yltx::ChartDrawing</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>没有可显示的读数</source>
        <translation>No readings to show</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>分析时段为全部读数</source>
        <translation>The analysed span is the whole download</translation>
    </message>
    <message>
        <source>框内为分析时段</source>
        <translation>The frame marks the analysed span</translation>
    </message>
    <message>
        <source>全部读数：%1</source>
        <translation>Whole download: %1</translation>
    </message>
</context>
<context>
    <name>yltx::ChartPanel</name>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>报告含读数</source>
        <translation>Readings in report</translation>
    </message>
    <message>
        <source>PDF 报告</source>
        <translation>PDF report</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>拖动框选放大，滚轮缩放，右键拖动平移，双击或 Home 显示全部；Shift+拖动选定时段，单击两点看差值</source>
        <translation>Drag to zoom in, wheel to zoom, right-drag to pan, double-click or Home to show all; Shift+drag selects a span, click two points for the difference</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>整个下载</source>
        <translation>Whole download</translation>
    </message>
    <message>
        <source>当前显示</source>
        <translation>Shown span</translation>
    </message>
    <message>
        <source>选定时段</source>
        <translation>Selected span</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>保压测试</source>
        <translation>Pressure hold test</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>稳定时间</source>
        <translation>Settling time</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Evaluate</translation>
    </message>
    <message>
        <source>保存报告</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>报告保存失败：%1</source>
        <translation>Report not saved: %1</translation>
    </message>
    <message>
        <source>无法开始打印，请检查打印机。</source>
        <translation>Cannot start printing. Check the printer.</translation>
    </message>
    <message>
        <source> 分钟</source>
        <translation> min</translation>
    </message>
    <message>
        <source>压力测试报告</source>
        <translation>Pressure test report</translation>
    </message>
</context>
<context>
    <name>yltx::Connection</name>
    <message>
        <source>端口 %1 只回显发送的内容，不是仪表</source>
        <translation>port %1 only echoes what is sent; it is not a gauge</translation>
    </message>
    <message>
        <source>写串口失败</source>
        <translation>write failed</translation>
    </message>
    <message>
        <source>串口已断开</source>
        <translation>the port was lost</translation>
    </message>
</context>
<context>
    <name>yltx::CsvImport</name>
    <message>
        <source>引号中的字段没有结束</source>
        <translation>a quoted field is not closed</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>time</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>pressure</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>signal</translation>
    </message>
    <message>
        <source>电信号单位</source>
        <translation>signal unit</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>temperature</translation>
    </message>
    <message>
        <source>列名“%1”出现了两次</source>
        <translation>the column &quot;%1&quot; is there twice</translation>
    </message>
    <message>
        <source>缺少“%1”列</source>
        <translation>there is no %1 column</translation>
    </message>
    <message>
        <source>文件中没有读数</source>
        <translation>the file holds no readings</translation>
    </message>
    <message>
        <source>一个读数至少需要时间、压力和单位</source>
        <translation>a reading needs at least time, pressure and unit</translation>
    </message>
    <message>
        <source>有 %1 个字段，应为 %2 个</source>
        <translation>%1 fields where %2 are expected</translation>
    </message>
    <message>
        <source>%1“%2”超过 %3 个字符</source>
        <translation>the %1 &quot;%2&quot; is longer than %3 characters</translation>
    </message>
    <message>
        <source>时间“%1”不是形如 2025-03-04 09:15:00（或 2025/3/4 9:15:00.250）的日期时间</source>
        <translation>the time &quot;%1&quot; is not a date and time like 2025-03-04 09:15:00 (or 2025/3/4 9:15:00.250)</translation>
    </message>
    <message>
        <source>压力“%1”不是数</source>
        <translation>the pressure &quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>单位为空</source>
        <translation>the unit is empty</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行：%2；没有导入任何读数</source>
        <translation>line %1: %2; nothing was imported</translation>
    </message>
    <message>
        <source>无法保存读数：%1；没有导入任何读数</source>
        <translation>cannot store the readings: %1; nothing was imported</translation>
    </message>
    <message>
        <source>数据库拒绝保存其中 %1 个读数；没有导入任何读数</source>
        <translation>the archive refused %1 of the readings; nothing was imported</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>model</translation>
    </message>
    <message>
        <source>列名“%1”不是 time、pressure、unit、signal、signal unit、temperature、model 之一（或 时间、压力、单位、电信号、单位、温度 ℃、仪表型号）</source>
        <translation>the column &quot;%1&quot; is not one of time, pressure, unit, signal, signal unit, temperature, model (or 时间, 压力, 单位, 电信号, 单位, 温度 ℃, 仪表型号)</translation>
    </message>
    <message>
        <source>型号“%1”不是第一个读数的型号“%2”；请一次导入一台仪表的读数</source>
        <translation>the model &quot;%1&quot; is not the model &quot;%2&quot; of the first reading; import one gauge&apos;s readings at a time</translation>
    </message>
</context>
<context>
    <name>yltx::DemoGauge</name>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>找不到模拟仪表程序 %1：它应在本程序所在的文件夹中，或安装在 %2 中。</source>
        <translation>The simulated gauge program %1 was not found: it belongs in this program&apos;s folder, or installed in %2.</translation>
    </message>
    <message>
        <source>模拟仪表 %1 没有启动：%2</source>
        <translation>The simulated gauge %1 did not start: %2</translation>
    </message>
    <message>
        <source>模拟仪表没有给出设备路径：%1</source>
        <translation>The simulated gauge gave no device path: %1</translation>
    </message>
    <message>
        <source>（它没有说明原因）</source>
        <translation>(it gave no reason)</translation>
    </message>
    <message>
        <source>演示：模拟仪表在 %1（只在这次运行中使用，配置不会改动）</source>
        <translation>Demo: simulated gauge on %1 (for this run only; the configuration is not changed)</translation>
    </message>
</context>
<context>
    <name>yltx::DemoOffer</name>
    <message>
        <source>没有连接仪表？可以先用模拟仪表试用本程序。</source>
        <translation>No gauge connected? Try the program with the simulated gauge first.</translation>
    </message>
    <message>
        <source>没有找到 USB 或蓝牙串口适配器。模拟仪表在这次运行中代替仪表：联机、实时读取、设定和数据下载都可以试，配置不会改动。以后可以从菜单中的“试用模拟仪表”或用 yltx --demo 再次试用；接好仪表后，在“串口设定”中选择它的端口。</source>
        <translation>No USB or Bluetooth serial adapter was found. For this run the simulated gauge stands in for a gauge: try Connect, live reading, the settings and Download; the configuration is not changed. Try it again later with &quot;Try with the simulated gauge&quot; in the menu or with yltx --demo; once a gauge is plugged in, choose its port in &quot;Port settings&quot;.</translation>
    </message>
    <message>
        <source>试用模拟仪表</source>
        <translation>Try the simulated gauge</translation>
    </message>
    <message>
        <source>不用</source>
        <translation>No, thanks</translation>
    </message>
</context>
<context>
    <name>yltx::DesktopShortcut</name>
    <message>
        <source>快捷方式的扩展名必须是“%1”！</source>
        <translation>The shortcut&apos;s extension must be &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>yltx::DownloadDetails</name>
    <message>
        <source>块下载</source>
        <translation>Block download</translation>
    </message>
    <message>
        <source>记录下载</source>
        <translation>Record download</translation>
    </message>
    <message>
        <source>实时记录</source>
        <translation>Live recording</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>位置/标签</source>
        <translation>Location/tag</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>此次下载的 %1 条记录与第 %2 次下载（%3）完全相同</source>
        <translation>All %1 readings of this download are the same as download %2 (%3)</translation>
    </message>
    <message>
        <source>其中 %1 条已在第 %2 次下载中</source>
        <translation>%1 of them are already in download %2</translation>
    </message>
    <message>
        <source>%1有 %2 个字符，最多只能写 %3 个</source>
        <translation>%1 holds %2 characters; at most %3 fit</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>yltx::DownloadDialog</name>
    <message>
        <source>下载数据</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>开 始 下 载</source>
        <translation>Start download</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>仪表没有发送数据，本次下载未保存。</source>
        <translation>The gauge sent no data; nothing was saved.</translation>
    </message>
    <message>
        <source>仪表已停止发送数据，本次下载未保存。请关闭本窗口后重新下载。</source>
        <translation>The gauge stopped sending; nothing was saved. Close this window and download again.</translation>
    </message>
    <message>
        <source>数据库现在无法写入（%1），下载没有开始。请检查数据库文件后重新下载。</source>
        <translation>The archive cannot be written (%1); the download did not start. Check the archive file and download again.</translation>
    </message>
    <message>
        <source>与仪表的连接已断开，本次下载未保存。请关闭本窗口，检查连接后重新联机。</source>
        <translation>Connection to the gauge lost; nothing was saved. Close this window, check the cable and Connect again.</translation>
    </message>
    <message>
        <source>已接收 %1 条记录</source>
        <translation>%1 readings received</translation>
    </message>
    <message>
        <source>，正在估算剩余时间…</source>
        <translation>, estimating time left…</translation>
    </message>
    <message>
        <source>，预计还需 %1 分 %2 秒</source>
        <translation>, about %1 min %2 s left</translation>
    </message>
    <message>
        <source>，预计还需 %1 秒</source>
        <translation>, about %1 s left</translation>
    </message>
    <message>
        <source>请先打开串口！</source>
        <translation>Connect to the gauge first.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>yltx::DownloadGroup</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>yltx::DownloadInfoDialog</name>
    <message>
        <source>位置/标签</source>
        <translation>Location/tag</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>下载信息</source>
        <translation>Download details</translation>
    </message>
    <message>
        <source>修改记录</source>
        <translation>Change history</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>原内容</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>新内容</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>没有这次下载。</source>
        <translation>No such download.</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>下载时间</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>Gauge model</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>开始 / 结束</source>
        <translation>Start / end</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time span</translation>
    </message>
    <message>
        <source>标识</source>
        <translation>Identifier</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>保存失败：</source>
        <translation>Not saved: </translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>yltx::DownloadListModel</name>
    <message>
        <source>下载时间</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>Gauge model</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time span</translation>
    </message>
    <message>
        <source>位置/标签</source>
        <translation>Location/tag</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>yltx::DuplicatePrompt</name>
    <message>
        <source>注意</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>。
要保留这次下载吗？</source>
        <translation>.
Keep this download?</translation>
    </message>
    <message>
        <source>。
要保留全部记录，还是只保留新记录？</source>
        <translation>.
Keep all readings, or only the new ones?</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Keep all</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>只保留新记录</source>
        <translation>Keep only new</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeAddDialog</name>
    <message>
        <source>添加仪表</source>
        <translation>Add a gauge</translation>
    </message>
    <message>
        <source>仪表所在的串口（可选择，也可输入端口号或设备路径）：</source>
        <translation>The serial port the gauge is on (pick one, or type a port number or a device path):</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>“%1”不是串口：请输入端口号（如 1）或设备路径（如 /dev/ttyUSB1）。</source>
        <translation>“%1” is not a serial port: type a port number (such as 1) or a device path (such as /dev/ttyUSB1).</translation>
    </message>
    <message>
        <source>%1 上的仪表已在列表中。</source>
        <translation>The gauge on %1 is in the list already.</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeBench</name>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>正在连接</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>端口不存在</source>
        <translation>Port missing</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Port in use by another program</translation>
    </message>
    <message>
        <source>无权使用端口</source>
        <translation>No permission for the port</translation>
    </message>
    <message>
        <source>只有回显，不是仪表</source>
        <translation>Echo only, not a gauge</translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>正在重新连接</source>
        <translation>Reconnecting</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeConnector</name>
    <message>
        <source>仪表无应答（端口 %1）：请检查连接线、仪表电源和串口设定。</source>
        <translation>No answer from the gauge (port %1). Check the cable, the gauge&apos;s power and the port settings.</translation>
    </message>
    <message>
        <source>联机成功，仪表型号：</source>
        <translation>Connected. Gauge model: </translation>
    </message>
</context>
<context>
    <name>yltx::GaugeDownloads</name>
    <message>
        <source>下载已在进行。</source>
        <translation>A download is running already.</translation>
    </message>
    <message>
        <source>没有已连接的仪表，无法下载。</source>
        <translation>No gauge is connected: nothing to download.</translation>
    </message>
    <message>
        <source>数据库无法写入（%1），没有开始下载。</source>
        <translation>The archive cannot be written (%1); no download was started.</translation>
    </message>
    <message>
        <source>端口 %1 的仪表下载没有开始：%2</source>
        <translation>The download of the gauge on port %1 did not start: %2</translation>
    </message>
    <message>
        <source>下载已取消</source>
        <translation>the download was cancelled</translation>
    </message>
    <message>
        <source>仪表没有发送数据</source>
        <translation>the gauge sent no data</translation>
    </message>
    <message>
        <source>仪表在 %1 个数据块后停止发送</source>
        <translation>the gauge stopped sending after %1 blocks</translation>
    </message>
    <message>
        <source>在 %1 个数据块后与仪表的连接断开</source>
        <translation>the connection to the gauge was lost after %1 blocks</translation>
    </message>
    <message>
        <source>数据库无法写入（%1）</source>
        <translation>the archive cannot be written (%1)</translation>
    </message>
    <message>
        <source>无法保存下载（%1）</source>
        <translation>the download cannot be stored (%1)</translation>
    </message>
    <message>
        <source>端口 %1：%2，没有保存任何读数</source>
        <translation>Port %1: %2; nothing stored</translation>
    </message>
    <message>
        <source>仪表在记录结束前停止发送</source>
        <translation>the gauge stopped sending before the end of its records</translation>
    </message>
    <message>
        <source>与仪表的连接断开</source>
        <translation>the connection to the gauge was lost</translation>
    </message>
    <message>
        <source>下载在本程序或另一个程序中被删除</source>
        <translation>the download was deleted in this or another program</translation>
    </message>
    <message>
        <source>数据库无法再保存读数（%1）</source>
        <translation>the archive cannot store more readings (%1)</translation>
    </message>
    <message>
        <source>端口 %1：%2，已保存收到的 %3 条读数（第 %4 次下载）</source>
        <translation>Port %1: %2; the %3 readings that arrived are stored (download %4)</translation>
    </message>
    <message>
        <source>无法与数据库中的读数比较</source>
        <translation>the readings cannot be compared with the archive</translation>
    </message>
    <message>
        <source>端口 %1：下载已取消，没有开始</source>
        <translation>Port %1: the download was cancelled before it started</translation>
    </message>
    <message>
        <source>端口 %1：下载已取消，没有保存任何读数</source>
        <translation>Port %1: the download was cancelled; nothing stored</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeDownloadsDialog</name>
    <message>
        <source>下载数据</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在下载</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>已接收 %1 条记录</source>
        <translation>%1 readings received</translation>
    </message>
    <message>
        <source>下载完成：%1 条记录</source>
        <translation>Done: %1 readings</translation>
    </message>
    <message>
        <source>%1 下载失败：%2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message>
        <source>全部 %1 台仪表下载完成。</source>
        <translation>All %1 gauges downloaded.</translation>
    </message>
    <message>
        <source>%1 台仪表下载完成，%2 台失败。</source>
        <translation>%1 gauges downloaded, %2 failed.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeList</name>
    <message>
        <source>仪表列表中至少要有一台仪表。</source>
        <translation>The gauge list must hold at least one gauge.</translation>
    </message>
    <message>
        <source>端口 %1 在仪表列表中出现了两次（第 %2 台和第 %3 台）。</source>
        <translation>Port %1 is in the gauge list twice (gauges %2 and %3).</translation>
    </message>
    <message>
        <source>无法写入配置文件 %1。</source>
        <translation>Cannot write the configuration file %1.</translation>
    </message>
    <message>
        <source>%1 第 %2 行：每行写一个端口（从 1 起的端口号或设备路径，如 /dev/ttyUSB0），其后可空格再写串口序列号。</source>
        <translation>%1 line %2: write one port a line (a port number from 1 or a device path such as /dev/ttyUSB0), optionally followed by a blank and the adapter&apos;s serial number.</translation>
    </message>
    <message>
        <source>%1 第 %2 行：端口 %3 已在前面列出。</source>
        <translation>%1 line %2: port %3 is listed already.</translation>
    </message>
    <message>
        <source>%1 中没有列出任何仪表：每行写一个端口。</source>
        <translation>%1 lists no gauge: write one port a line.</translation>
    </message>
    <message>
        <source>无法读取仪表列表文件 %1：%2</source>
        <translation>Cannot read the gauge list file %1: %2</translation>
    </message>
</context>
<context>
    <name>yltx::GaugePanel</name>
    <message>
        <source>仪表</source>
        <translation>Gauges</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>把另一个串口上的仪表加入列表</source>
        <translation>Add the gauge on another serial port to the list</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>从列表中移除选中的仪表</source>
        <translation>Remove the selected gauge from the list</translation>
    </message>
    <message>
        <source>把选中的仪表上移；第一台仪表即串口号</source>
        <translation>Move the selected gauge up; the first gauge is the configured port</translation>
    </message>
    <message>
        <source>把选中的仪表下移</source>
        <translation>Move the selected gauge down</translation>
    </message>
    <message>
        <source>查找仪表</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>在列表以外的串口上查找仪表（发送询问前先征得同意）</source>
        <translation>Look for gauges on the serial ports not in the list (you are asked before anything is sent)</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：配置中的串口号</source>
        <translation>%1: the configured port</translation>
    </message>
    <message>
        <source>%1～%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeSearchPrompts</name>
    <message>
        <source>USB 适配器</source>
        <translation>USB adapter</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>电脑自带串口</source>
        <translation>built-in serial port</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>（%1：%2）</source>
        <translation> (%1: %2)</translation>
    </message>
    <message>
        <source>%1 无法打开（不存在或正被其他程序使用），未向其发送任何内容</source>
        <translation>%1 cannot be opened (missing, or in use by another program); nothing was sent to it</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>可以在其他串口上查找仪表，将向以下串口发送询问：</source>
        <translation>The gauge can be looked for on the other serial ports. These ports will be asked:</translation>
    </message>
    <message>
        <source>在其他串口上查找仪表</source>
        <translation>Look on other serial ports</translation>
    </message>
    <message>
        <source>USB 和蓝牙串口上都没有找到仪表。</source>
        <translation>No gauge was found on the USB and Bluetooth ports.</translation>
    </message>
    <message>
        <source>是否也在电脑自带的串口上查找？将向以下串口发送询问：</source>
        <translation>Look on the computer&apos;s own serial ports too? These ports will be asked:</translation>
    </message>
    <message>
        <source>查找电脑自带的串口</source>
        <translation>Look on the computer&apos;s own ports</translation>
    </message>
    <message>
        <source>其他串口上也没有找到仪表。</source>
        <translation>No gauge was found on the other serial ports either.</translation>
    </message>
    <message>
        <source>在 %1 上找到仪表 %2，是否使用此端口？</source>
        <translation>Gauge %2 found on %1. Use this port?</translation>
    </message>
    <message>
        <source>无法保存串口设置，本次仍使用 %1。</source>
        <translation>Cannot save the port setting; using %1 for this session.</translation>
    </message>
</context>
<context>
    <name>yltx::GaugeUnderTest</name>
    <message>
        <source>指针式压力表</source>
        <translation>Pointer pressure gauge</translation>
    </message>
    <message>
        <source>数字压力表</source>
        <translation>Digital pressure gauge</translation>
    </message>
    <message>
        <source>压力变送器（4～20 mA）</source>
        <translation>Pressure transmitter (4 to 20 mA)</translation>
    </message>
    <message>
        <source>被检表：%1</source>
        <translation>Gauge under test: %1</translation>
    </message>
    <message>
        <source>被检表的分度值须大于 0 且不大于量程，请重新输入分度值。</source>
        <translation>The resolution of the gauge under test must be above 0 and at most its span; please enter the resolution again.</translation>
    </message>
</context>
<context>
    <name>yltx::GridExport</name>
    <message>
        <source>文件“%1”已存在，要替换它吗？</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>没有可打开此文件的程序</source>
        <translation>No program found to open this file</translation>
    </message>
    <message>
        <source>导出数据失败，文件没有写入。请检查文件夹能否写入后重新导出。</source>
        <translation>Export failed: the file was not written. Check that the folder can be written to, then export again.</translation>
    </message>
    <message>
        <source>数据导出成功，是否要打开该文件？</source>
        <translation>Export done. Open the file?</translation>
    </message>
</context>
<context>
    <name>yltx::GroupReport</name>
    <message>
        <source>记录组</source>
        <translation>Recording group</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>仪表数</source>
        <translation>Gauges</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>位置/标签</source>
        <translation>Location/tag</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>总结论</source>
        <translation>Overall verdict</translation>
    </message>
    <message>
        <source>未进行保压测试。</source>
        <translation>No pressure hold test was run.</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>数据库中没有这个记录组。</source>
        <translation>The database has no such recording group.</translation>
    </message>
    <message>
        <source>仪表 %1</source>
        <translation>Gauge %1</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>仪表 %1（%2）</source>
        <translation>Gauge %1 (%2)</translation>
    </message>
    <message>
        <source>多表测试报告</source>
        <translation>Multi-gauge test report</translation>
    </message>
    <message>
        <source>备注：%1</source>
        <translation>Note: %1</translation>
    </message>
</context>
<context>
    <name>yltx::HoldCriterionInputs</name>
    <message>
        <source>压降 ≤</source>
        <translation>Drop ≤</translation>
    </message>
    <message>
        <source>压降百分比 ≤</source>
        <translation>Drop % ≤</translation>
    </message>
    <message>
        <source>判据</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>预设名称</source>
        <translation>Preset name</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>预设未保存：请填写名称，并确认配置文件可以写入。</source>
        <translation>Preset not saved: enter a name and make sure the configuration file can be written.</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>无法判定：%1</source>
        <translation>Cannot evaluate: %1</translation>
    </message>
    <message>
        <source>起始压力 %1 %2，结束压力 %3 %2&lt;br&gt;压降 %4 %2（允许 %5 %2），%6 %2/min&lt;br&gt;</source>
        <translation>Start pressure %1 %2, end pressure %3 %2&lt;br&gt;Drop %4 %2 (allowed %5 %2), %6 %2/min&lt;br&gt;</translation>
    </message>
    <message>
        <source>温度变化 %1 °C（%2 → %3 °C）&lt;br&gt;</source>
        <translation>Temperature change %1 °C (%2 → %3 °C)&lt;br&gt;</translation>
    </message>
    <message>
        <source> 分钟</source>
        <translation> min</translation>
    </message>
    <message>
        <source>稳定时间</source>
        <translation>Settling time</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
</context>
<context>
    <name>yltx::HoldTest</name>
    <message>
        <source>≤ %1 % 起始压力</source>
        <translation>≤ %1 % of start pressure</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>允许压降必须是不小于 0 的数值。</source>
        <translation>The allowed drop must be a number of 0 or more.</translation>
    </message>
    <message>
        <source>保压时段无效：结束时间须晚于开始时间，稳定时间不能为负。</source>
        <translation>Invalid hold span: the end must be after the start and the settling time cannot be negative.</translation>
    </message>
    <message>
        <source>稳定时间不短于保压时段，没有可判定的读数。</source>
        <translation>The settling time is as long as the hold span; no readings left to evaluate.</translation>
    </message>
    <message>
        <source>允许压降的单位无效。</source>
        <translation>The unit of the allowed drop is not valid.</translation>
    </message>
    <message>
        <source>读数的压力单位“%1”无法换算，请改用百分比判据。</source>
        <translation>The readings&apos; unit &quot;%1&quot; cannot be converted. Use a percentage criterion instead.</translation>
    </message>
    <message>
        <source>保压时段内的压力读数不足两个，无法判定。</source>
        <translation>Fewer than two pressure readings in the hold span; cannot evaluate.</translation>
    </message>
</context>
<context>
    <name>yltx::InstrumentRegisterModel</name>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>制造厂</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>检定次数</source>
        <translation>Calibrations</translation>
    </message>
    <message>
        <source>检定日期</source>
        <translation>Calibrated</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>证书编号</source>
        <translation>Certificate No.</translation>
    </message>
    <message>
        <source>有效期至</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>剩余天数</source>
        <translation>Days left</translation>
    </message>
</context>
<context>
    <name>yltx::InstrumentRegisterWindow</name>
    <message>
        <source>仪表台账</source>
        <translation>Instrument register</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>全部仪表</source>
        <translation>All gauges</translation>
    </message>
    <message>
        <source>即将到期</source>
        <translation>Due soon</translation>
    </message>
    <message>
        <source>已过期</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>天数 </source>
        <translation>days </translation>
    </message>
    <message>
        <source>即将到期：有效期在今天起这么多天之内、尚未过期的仪表</source>
        <translation>Due soon: gauges due within this many days from today, not overdue yet</translation>
    </message>
    <message>
        <source>导出 Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>把列出的仪表导出为 Excel（.xlsx、.xls）或 CSV 文件</source>
        <translation>Exports the gauges listed to an Excel (.xlsx, .xls) or CSV file</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>数据库中没有检定记录</source>
        <translation>No calibrations in the archive</translation>
    </message>
    <message>
        <source>台账未能读出：%1</source>
        <translation>The register could not be read: %1</translation>
    </message>
    <message>
        <source>共 %1 台，其中已过期 %2 台</source>
        <translation>Gauges: %1, overdue: %2</translation>
    </message>
</context>
<context>
    <name>yltx::LiveReadingsPage</name>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>精度</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>压力校零</source>
        <translation>Zero pressure</translation>
    </message>
    <message>
        <source>连续读取</source>
        <translation>Read continuously</translation>
    </message>
    <message>
        <source>单次读取</source>
        <translation>Read once</translation>
    </message>
    <message>
        <source>写串口失败，请检查串口连接。</source>
        <translation>Writing to the serial port failed. Check the connection.</translation>
    </message>
    <message>
        <source>读数“%1”不是有效的数值。</source>
        <translation>The reading &quot;%1&quot; is not a valid number.</translation>
    </message>
    <message>
        <source>关闭读取</source>
        <translation>Stop reading</translation>
    </message>
    <message>
        <source>确定将当前压力校零吗？</source>
        <translation>Zero the current pressure?</translation>
    </message>
</context>
<context>
    <name>yltx::LiveRecording</name>
    <message>
        <source>没有正在进行的记录</source>
        <translation>no recording is open</translation>
    </message>
    <message>
        <source>没有保存的记录</source>
        <translation>no recording is stored</translation>
    </message>
    <message>
        <source>这次记录已不在数据库中</source>
        <translation>the recording is no longer in the archive</translation>
    </message>
    <message>
        <source>备注会超过 %1 个字符</source>
        <translation>the note would be longer than %1 characters</translation>
    </message>
</context>
<context>
    <name>yltx::LiveRecordsPage</name>
    <message>
        <source>开启记录功能</source>
        <translation>Record readings</translation>
    </message>
    <message>
        <source>导出记录</source>
        <translation>Export records</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>yltx::LiveSettingsPage</name>
    <message>
        <source>，仪表已确认</source>
        <translation>, confirmed by the gauge</translation>
    </message>
    <message>
        <source>，仪表未确认</source>
        <translation>, not confirmed by the gauge</translation>
    </message>
    <message>
        <source>关闭蓝牙<byte value="xd"/>
并退出</source>
        <translation>Bluetooth off<byte value="xd"/>
and exit</translation>
    </message>
    <message>
        <source>电池：</source>
        <translation>Battery:</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>自动关机：</source>
        <translation>Auto power-off:</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>自动关机 %1 分</source>
        <translation>auto power-off %1 min</translation>
    </message>
    <message>
        <source>滤波：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>滤波 %1</source>
        <translation>filter %1</translation>
    </message>
    <message>
        <source>关闭背光：</source>
        <translation>Backlight off:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>关闭背光 %1 秒</source>
        <translation>backlight off %1 s</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Clock:</translation>
    </message>
    <message>
        <source>年</source>
        <translation>y</translation>
    </message>
    <message>
        <source>月</source>
        <translation>m</translation>
    </message>
    <message>
        <source>日</source>
        <translation>d</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>同步电脑时间</source>
        <translation>Sync with PC clock</translation>
    </message>
    <message>
        <source>写串口失败，请检查串口连接。</source>
        <translation>Writing to the serial port failed. Check the connection.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>已发送：</source>
        <translation>Sent: </translation>
    </message>
    <message>
        <source>时间 </source>
        <translation>clock </translation>
    </message>
</context>
<context>
    <name>yltx::LiveTrendPage</name>
    <message>
        <source>最近 1 分钟</source>
        <translation>Last minute</translation>
    </message>
    <message>
        <source>最近 10 分钟</source>
        <translation>Last 10 minutes</translation>
    </message>
    <message>
        <source>最近 1 小时</source>
        <translation>Last hour</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>暂停曲线</source>
        <translation>Pause trend</translation>
    </message>
    <message>
        <source>继续曲线</source>
        <translation>Resume trend</translation>
    </message>
    <message>
        <source>记录到数据库</source>
        <translation>Record to archive</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>每 </source>
        <translation>Every </translation>
    </message>
    <message>
        <source>保压测试</source>
        <translation>Pressure hold test</translation>
    </message>
    <message>
        <source>开始保压</source>
        <translation>Start hold test</translation>
    </message>
    <message>
        <source>在正在进行的记录上开始保压测试（先打开“记录到数据库”）</source>
        <translation>Starts a pressure hold test on the running recording (switch on Record to archive first)</translation>
    </message>
    <message>
        <source>当前 %1 %4    最小 %2 %4    最大 %3 %4</source>
        <translation>Now %1 %4    Min %2 %4    Max %3 %4</translation>
    </message>
    <message>
        <source>无法在数据库中开始记录，请检查数据库文件。</source>
        <translation>Cannot start recording in the archive. Check the archive file.</translation>
    </message>
    <message>
        <source>记录已结束</source>
        <translation>Recording ended</translation>
    </message>
    <message>
        <source>%1：没有读数，未保存</source>
        <translation>%1: no readings, nothing saved</translation>
    </message>
    <message>
        <source>%1：共 %2 条读数</source>
        <translation>%1: %2 readings</translation>
    </message>
    <message>
        <source>这次记录已在本程序或另一个程序中被删除，记录已停止，读数均未保留</source>
        <translation>This recording was deleted in this or another program; the recording stopped and none of its readings is kept</translation>
    </message>
    <message>
        <source>（结束时间未能写入数据库：%1）</source>
        <translation> (the end time could not be written to the database: %1)</translation>
    </message>
    <message>
        <source>已记录 %1:%2:%3，%4 条</source>
        <translation>Recorded %1:%2:%3, %4 readings</translation>
    </message>
    <message>
        <source>已手动停止</source>
        <translation>stopped by hand</translation>
    </message>
    <message>
        <source>停止保压</source>
        <translation>Stop hold test</translation>
    </message>
    <message>
        <source>稳定中……  剩余 %1</source>
        <translation>Settling…  %1 left</translation>
    </message>
    <message>
        <source>起始压力 %1 %3    已降 %2 %3    剩余 %4</source>
        <translation>Start pressure %1 %3    dropped %2 %3    %4 left</translation>
    </message>
    <message>
        <source>保压结束：%1</source>
        <translation>Hold test over: %1</translation>
    </message>
    <message>
        <source>保压结束，无法判定</source>
        <translation>Hold test over; cannot evaluate</translation>
    </message>
    <message>
        <source>保压测试未完成（%1）</source>
        <translation>Hold test not finished (%1)</translation>
    </message>
    <message>
        <source>结果未能写入记录的备注：%1</source>
        <translation>The result could not be written to the recording&apos;s note: %1</translation>
    </message>
</context>
<context>
    <name>yltx::LiveWindow</name>
    <message>
        <source>实时控制</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>与仪表的连接中断，每 %1 秒重试……</source>
        <translation>Connection to the gauge lost; retrying every %1 s…</translation>
    </message>
    <message>
        <source>已重新连接，中断了 %1 秒</source>
        <translation>Reconnected after %1 s</translation>
    </message>
    <message>
        <source>功能操作</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>实时记录</source>
        <translation>Live recording</translation>
    </message>
    <message>
        <source>实时曲线</source>
        <translation>Live trend</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>记录已结束</source>
        <translation>Recording ended</translation>
    </message>
    <message>
        <source>端口上换了另一台仪表（%1）</source>
        <translation>Another gauge is on the port (%1)</translation>
    </message>
    <message>
        <source>数据库无法保存读数（%1）</source>
        <translation>The archive cannot save readings (%1)</translation>
    </message>
    <message>
        <source>，记录已结束</source>
        <translation>; recording ended</translation>
    </message>
    <message>
        <source>，连续读取已停止</source>
        <translation>; continuous reading stopped</translation>
    </message>
    <message>
        <source>仪表无应答（端口 %1）</source>
        <translation>The gauge does not answer (port %1)</translation>
    </message>
    <message>
        <source>端口上换了另一台仪表（同为 %1，但量程 %2 与原来的 %3 不同）</source>
        <translation>Another gauge is on the port (also %1, but with range %2 instead of %3)</translation>
    </message>
</context>
<context>
    <name>yltx::MainWindow</name>
    <message>
        <source>联机</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>连接仪表，读取型号和量程（F5）</source>
        <translation>Connect to the gauge and read its model and range (F5)</translation>
    </message>
    <message>
        <source>实时控制</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>实时读取压力，设定仪表的时钟、关机、滤波和背光（联机后可用）</source>
        <translation>Read pressure live; set the gauge&apos;s clock, auto power-off, filter and backlight (after Connect)</translation>
    </message>
    <message>
        <source>数据下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>串口设定</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>选择仪表连接的串口，然后联机</source>
        <translation>Choose the serial port the gauge is on, then Connect</translation>
    </message>
    <message>
        <source>数据分析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>显示或隐藏当前下载数据的曲线图</source>
        <translation>Show or hide the chart of the selected download</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除选中的下载及其全部记录（Delete）</source>
        <translation>Delete the selected download and all its readings (Delete)</translation>
    </message>
    <message>
        <source>把当前下载的记录导出为 Excel 或 CSV 文件（Ctrl+E）</source>
        <translation>Export the selected download&apos;s readings to an Excel or CSV file (Ctrl+E)</translation>
    </message>
    <message>
        <source>转换工具</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>压力单位换算</source>
        <translation>Convert pressure units</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>把 CSV 文件中的记录导入为一次新的下载</source>
        <translation>Import the readings of a CSV file as a new download</translation>
    </message>
    <message>
        <source>关于本软件（F1）</source>
        <translation>About this program (F1)</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面语言（重新启动程序后生效）</source>
        <translation>Interface language (takes effect after a restart)</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英文</source>
        <translation>English</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>无法保存语言设置：配置文件不能写入。</source>
        <translation>Language not saved: the configuration file cannot be written.</translation>
    </message>
    <message>
        <source>语言设置已保存，重新启动程序后生效。</source>
        <translation>Language saved. It takes effect when you restart the program.</translation>
    </message>
    <message>
        <source>与仪表的连接已断开（串口不可用），请检查连接后重新联机。</source>
        <translation>Connection to the gauge lost (port unavailable). Check the cable and Connect again.</translation>
    </message>
    <message>
        <source>没有数据可以删除！</source>
        <translation>Nothing to delete.</translation>
    </message>
    <message>
        <source>删除成功！</source>
        <translation>Deleted.</translation>
    </message>
    <message>
        <source>数据库文件为只读，只能浏览和导出数据，不能下载或删除数据。</source>
        <translation>The archive file is read-only: you can browse and export, but not download or delete.</translation>
    </message>
    <message>
        <source>导入记录</source>
        <translation>Import readings</translation>
    </message>
    <message>
        <source>导入失败，没有导入任何记录。</source>
        <translation>Import failed; nothing was imported.</translation>
    </message>
    <message>
        <source>导入完成：%1 条记录</source>
        <translation>Import done: %1 readings</translation>
    </message>
    <message>
        <source>下载完成：%1 条记录</source>
        <translation>Download done: %1 readings</translation>
    </message>
    <message>
        <source>确定要下载数据记录吗？</source>
        <translation>Download the stored readings?</translation>
    </message>
    <message>
        <source>仪表没有发送数据结束标记，下载已结束，共保存 %1 条记录。</source>
        <translation>The gauge sent no end mark; the download ended with %1 readings saved.</translation>
    </message>
    <message>
        <source>下载已中断，共保存 %1 条记录。</source>
        <translation>Download interrupted; %1 readings saved.</translation>
    </message>
    <message>
        <source>保存数据出错，下载已停止，共保存 %1 条记录。
原因：%2</source>
        <translation>Saving failed; the download stopped with %1 readings saved.
Reason: %2</translation>
    </message>
    <message>
        <source>压力通信软件</source>
        <translation>Pressure gauge communication</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>数据库设定：本机文件或 PostgreSQL 服务器，可测试连接（立即生效）</source>
        <translation>Archive settings: a file on this computer or a PostgreSQL server, with a connection test (takes effect at once)</translation>
    </message>
    <message>
        <source>另有 %1 条记录未保存：</source>
        <translation>%1 more records were not stored:</translation>
    </message>
    <message>
        <source>损坏的记录请重新下载。</source>
        <translation>Download again to get the damaged records.</translation>
    </message>
    <message>
        <source>这次下载在保存过程中已在本程序或另一个程序中被删除，下载已停止，没有保留任何记录。</source>
        <translation>This download was deleted in this or another program while it was being stored; the download stopped and none of its records is kept.</translation>
    </message>
    <message>
        <source>把仪表中存储的数据下载到数据库（联机后可用，F6）</source>
        <translation>Download the readings stored in the gauge into the archive (after Connect; F6)</translation>
    </message>
    <message>
        <source>当前选中的下载已被其他电脑删除，列表已刷新。</source>
        <translation>The selected download was deleted on another computer; the list has been refreshed.</translation>
    </message>
    <message>
        <source>确定要删除 %1 导入的所有记录吗？</source>
        <translation>Delete all readings imported at %1?</translation>
    </message>
    <message>
        <source>确定要删除 %1 开始的实时记录吗？</source>
        <translation>Delete the live recording started at %1?</translation>
    </message>
    <message>
        <source>确定要删除 %1 下载的所有记录吗？</source>
        <translation>Delete all readings downloaded at %1?</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>过期仪表的数目未能读出：%1</source>
        <translation>The number of gauges overdue could not be read: %1</translation>
    </message>
    <message>
        <source>检定/校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>以联机的仪表为标准器，检定压力表、数字压力表或变送器（联机后可用）</source>
        <translation>Calibrate a pointer gauge, a digital gauge or a transmitter against the connected gauge as the standard (once connected)</translation>
    </message>
    <message>
        <source>检定有效期已过的仪表：%1 台。点击打开仪表台账</source>
        <translation>Gauges whose calibration is overdue: %1. Click for the instrument register</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>已连接 %1 台仪表。只下载选中的仪表（%2），还是下载所有已连接的仪表？</source>
        <translation>%1 gauges are connected. Download only the selected gauge (%2), or every connected gauge?</translation>
    </message>
    <message>
        <source>只下载此仪表</source>
        <translation>This gauge only</translation>
    </message>
    <message>
        <source>全部同时下载</source>
        <translation>All at once</translation>
    </message>
    <message>
        <source>全部依次下载</source>
        <translation>All one after another</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1：下载完成：%2 条记录</source>
        <translation>%1: download done: %2 readings</translation>
    </message>
    <message>
        <source>%1：下载失败</source>
        <translation>%1: download failed</translation>
    </message>
    <message>
        <source>%1：未下载</source>
        <translation>%1: not downloaded</translation>
    </message>
    <message>
        <source>仪表列表已更改，请重新联机。</source>
        <translation>The gauge list has changed; Connect again.</translation>
    </message>
    <message>
        <source>  %1：%2</source>
        <translation>  %1: %2</translation>
    </message>
    <message>
        <source>  %1：%2（%3）</source>
        <translation>  %1: %2 (%3)</translation>
    </message>
    <message>
        <source>联机成功：%1 台仪表均已连接。</source>
        <translation>Connected: all %1 gauges answered.</translation>
    </message>
    <message>
        <source>已连接 %1 台仪表，%2 台未连接：</source>
        <translation>%1 gauges connected, %2 not connected:</translation>
    </message>
    <message>
        <source>请检查这些仪表的连接线、电源和串口。</source>
        <translation>Check these gauges&apos; cables, power and ports.</translation>
    </message>
    <message>
        <source>无法添加仪表：%1</source>
        <translation>The gauge was not added: %1</translation>
    </message>
    <message>
        <source>确定要从仪表列表中移除 %1 上的仪表吗？</source>
        <translation>Remove the gauge on %1 from the gauge list?</translation>
    </message>
    <message>
        <source>无法移除仪表：%1</source>
        <translation>The gauge was not removed: %1</translation>
    </message>
    <message>
        <source>无法移动仪表：%1</source>
        <translation>The gauge was not moved: %1</translation>
    </message>
    <message>
        <source>在仪表列表以外的串口上查找仪表。</source>
        <translation>Look for gauges on the serial ports that are not in the gauge list.</translation>
    </message>
    <message>
        <source>USB 和蓝牙串口上没有找到更多仪表。</source>
        <translation>No more gauges were found on the USB and Bluetooth ports.</translation>
    </message>
    <message>
        <source>没有找到其他仪表。</source>
        <translation>No other gauge was found.</translation>
    </message>
    <message>
        <source>在 %1 上找到仪表 %2，是否加入仪表列表？</source>
        <translation>Gauge %2 found on %1. Add it to the gauge list?</translation>
    </message>
    <message>
        <source>多表监测</source>
        <translation>Multi-gauge monitor</translation>
    </message>
    <message>
        <source>同时监测、记录多台仪表并做保压测试（联机多台仪表后可用）</source>
        <translation>Watch and record several gauges at once and run a hold test across them (after connecting several gauges)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>yltx::MdataDownload</name>
    <message>
        <source>一条应答在线路上损坏（丢失或多出一个字节）</source>
        <translation>a reply damaged on the line (a byte lost or added)</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>请求无法发送</source>
        <translation>the request could not be sent</translation>
    </message>
</context>
<context>
    <name>yltx::MultiLiveTile</name>
    <message>
        <source>仪表 %1</source>
        <translation>Gauge %1</translation>
    </message>
    <message>
        <source>已存 %1 条</source>
        <translation>%1 stored</translation>
    </message>
</context>
<context>
    <name>yltx::MultiLiveWindow</name>
    <message>
        <source>多表记录</source>
        <translation>Record all gauges</translation>
    </message>
    <message>
        <source>%1 毫秒</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>每 </source>
        <translation>Every </translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>保压测试</source>
        <translation>Pressure hold test</translation>
    </message>
    <message>
        <source>每台仪表各用自己的判据</source>
        <translation>A criterion for each gauge</translation>
    </message>
    <message>
        <source>全部仪表</source>
        <translation>All gauges</translation>
    </message>
    <message>
        <source>仪表 %1</source>
        <translation>Gauge %1</translation>
    </message>
    <message>
        <source>开始保压</source>
        <translation>Start hold test</translation>
    </message>
    <message>
        <source>在正在进行的多表记录上开始保压测试（先开始记录）</source>
        <translation>Starts a hold test on the running recording of all gauges (start recording first)</translation>
    </message>
    <message>
        <source>生成报告</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>打印报告</source>
        <translation>Print report</translation>
    </message>
    <message>
        <source>保压中……</source>
        <translation>Hold test running…</translation>
    </message>
    <message>
        <source>保压中：已降 %1 %2</source>
        <translation>Hold test: dropped %1 %2</translation>
    </message>
    <message>
        <source>无法开始多表记录。</source>
        <translation>The recording of all gauges could not start.</translation>
    </message>
    <message>
        <source>停止记录</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>正在记录 %1 台仪表</source>
        <translation>Recording %1 gauges</translation>
    </message>
    <message>
        <source>仪表 %1：%2 条读数</source>
        <translation>gauge %1: %2 readings</translation>
    </message>
    <message>
        <source>记录已结束：没有读数，未保存</source>
        <translation>Recording ended: no readings, nothing saved</translation>
    </message>
    <message>
        <source>记录已结束（%1）</source>
        <translation>Recording ended (%1)</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>（结束时间未能写入数据库：%1）</source>
        <translation> (the end time could not be written to the database: %1)</translation>
    </message>
    <message>
        <source>已手动停止</source>
        <translation>stopped by hand</translation>
    </message>
    <message>
        <source>无法开始保压测试。</source>
        <translation>The hold test could not start.</translation>
    </message>
    <message>
        <source>保压测试进行中……</source>
        <translation>Hold test running…</translation>
    </message>
    <message>
        <source>停止保压</source>
        <translation>Stop hold test</translation>
    </message>
    <message>
        <source>保压测试未完成（%1）</source>
        <translation>Hold test not finished (%1)</translation>
    </message>
    <message>
        <source>结果未能写入备注：%1</source>
        <translation>The outcome could not be written to the note: %1</translation>
    </message>
    <message>
        <source>还没有多表记录。</source>
        <translation>There is no recording of all gauges yet.</translation>
    </message>
    <message>
        <source>保存报告</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>报告保存失败：%1</source>
        <translation>Report not saved: %1</translation>
    </message>
    <message>
        <source>无法生成报告：%1</source>
        <translation>The report could not be made: %1</translation>
    </message>
    <message>
        <source>无法开始打印，请检查打印机。</source>
        <translation>Cannot start printing. Check the printer.</translation>
    </message>
    <message>
        <source>多表监测</source>
        <translation>Multi-gauge monitor</translation>
    </message>
    <message>
        <source>综合曲线</source>
        <translation>Combined trend</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>统一单位</source>
        <translation>Common unit</translation>
    </message>
    <message>
        <source>显示差值 A − B</source>
        <translation>Show the difference A − B</translation>
    </message>
    <message>
        <source>A − B</source>
        <translation>A − B</translation>
    </message>
    <message>
        <source>差值单位</source>
        <translation>Difference unit</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>%1 − %2（%3）</source>
        <translation>%1 − %2 (%3)</translation>
    </message>
    <message>
        <source>窗口已关闭</source>
        <translation>the window was closed</translation>
    </message>
    <message>
        <source>未在记录</source>
        <translation>Not recording</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>Not finished</translation>
    </message>
    <message>
        <source>无法判定</source>
        <translation>No verdict</translation>
    </message>
    <message>
        <source>压降 %1 %3（允许 %2 %3）</source>
        <translation>drop %1 %3 (allowed %2 %3)</translation>
    </message>
    <message>
        <source>差值（%1）</source>
        <translation>Difference (%1)</translation>
    </message>
</context>
<context>
    <name>yltx::PortProblem</name>
    <message>
        <source>找不到该设备（%1）。请插好连接线，或在“串口设定”中选择存在的端口。</source>
        <translation>Device not found (%1). Plug in the cable, or choose a port that exists in &quot;Port settings&quot;.</translation>
    </message>
    <message>
        <source>它不是串口设备（%1）。请在“串口设定”中选择列表中的串口，或输入串口设备的路径，例如 /dev/ttyUSB0。</source>
        <translation>It is not a serial device (%1). In &quot;Port settings&quot;, choose a port from the list, or enter the path of a serial device such as /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>没有读写该端口的权限（%1）。请把当前用户加入 dialout 组（sudo usermod -aG dialout 用户名），重新登录后再试。</source>
        <translation>No permission to use this port (%1). Add your user to the dialout group (sudo usermod -aG dialout USER), log in again and retry.</translation>
    </message>
    <message>
        <source>没有读写该端口的权限（%1）。</source>
        <translation>No permission to use this port (%1).</translation>
    </message>
    <message>
        <source>端口正被其他程序使用（%1）。请关闭该程序后再试。</source>
        <translation>The port is in use by another program (%1). Close that program and retry.</translation>
    </message>
    <message>
        <source>端口号错误，请重新设置
端口 %1：</source>
        <translation>Port error. Check the port settings.
Port %1: </translation>
    </message>
</context>
<context>
    <name>yltx::PortSettingsDialog</name>
    <message>
        <source>串口设定</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>串口号 %1</source>
        <translation>port number %1</translation>
    </message>
    <message>
        <source>当前设定</source>
        <translation>current setting</translation>
    </message>
    <message>
        <source>请从列表中选择串口，或输入设备的路径或端口号。</source>
        <translation>Choose a port from the list, or enter a device path or a port number.</translation>
    </message>
    <message>
        <source>“%1”既不是端口号，也不是设备的路径。请从列表中选择串口，或输入设备的路径（如 /dev/ttyUSB0）或端口号（如 1）。</source>
        <translation>&quot;%1&quot; is neither a port number nor a device path. Choose a port from the list, or enter a device path (such as /dev/ttyUSB0) or a port number (such as 1).</translation>
    </message>
    <message>
        <source>配置文件 %1 不能写入，串口号没有保存。</source>
        <translation>The configuration file %1 cannot be written; the port was not saved.</translation>
    </message>
    <message>
        <source>从列表中选择串口，或输入端口名或端口号：
COM3，或 3</source>
        <translation>Choose a port from the list, or enter a port name or number:
COM3, or 3</translation>
    </message>
    <message>
        <source>从列表中选择串口，或输入设备的路径或端口号：
/dev/ttyUSB0、/dev/pts/2；端口号 1 即 /dev/ttyS0</source>
        <translation>Choose a port from the list, or enter a device path or a port number:
/dev/ttyUSB0, /dev/pts/2; port number 1 is /dev/ttyS0</translation>
    </message>
    <message>
        <source>只在这次运行中使用</source>
        <translation>for this run only</translation>
    </message>
    <message>
        <source>%1，串口号 %2</source>
        <translation>%1, port number %2</translation>
    </message>
</context>
<context>
    <name>yltx::PressureConverter</name>
    <message>
        <source>压力转换</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>yltx::PressureFactors</name>
    <message>
        <source>Pa 帕</source>
        <translation>Pa</translation>
    </message>
    <message>
        <source>Torr 托</source>
        <translation>Torr</translation>
    </message>
    <message>
        <source>bar 巴</source>
        <translation>bar</translation>
    </message>
    <message>
        <source>psi 磅</source>
        <translation>psi</translation>
    </message>
    <message>
        <source>mbar 毫巴</source>
        <translation>mbar</translation>
    </message>
    <message>
        <source>MPa 兆帕</source>
        <translation>MPa</translation>
    </message>
    <message>
        <source>kPa 千帕</source>
        <translation>kPa</translation>
    </message>
    <message>
        <source>mmH2O 毫米水柱</source>
        <translation>mmH2O</translation>
    </message>
    <message>
        <source>inHg  英寸汞柱</source>
        <translation>inHg</translation>
    </message>
    <message>
        <source>inH2O 英寸水柱</source>
        <translation>inH2O</translation>
    </message>
    <message>
        <source>atm  标准大气压</source>
        <translation>atm</translation>
    </message>
    <message>
        <source>lb/ft2 磅每平方英尺</source>
        <translation>lb/ft2</translation>
    </message>
    <message>
        <source>kg/cm2 公斤每平方厘米</source>
        <translation>kg/cm2</translation>
    </message>
    <message>
        <source>mmHg 毫米汞柱</source>
        <translation>mmHg</translation>
    </message>
</context>
<context>
    <name>yltx::PressureRange</name>
    <message>
        <source>量程单位无效：请选择 14 个压力单位之一。</source>
        <translation>The unit of the range is not valid: please choose one of the 14 pressure units.</translation>
    </message>
    <message>
        <source>量程无效：上限须大于下限，请重新输入量程。</source>
        <translation>The range is not valid: its upper limit must be above its lower limit; please enter the range again.</translation>
    </message>
</context>
<context>
    <name>yltx::Procedure</name>
    <message>
        <source>上行</source>
        <translation>up</translation>
    </message>
    <message>
        <source>下行</source>
        <translation>down</translation>
    </message>
    <message>
        <source>循环次数须为 %1 到 %2 次，请重新选择。</source>
        <translation>The number of cycles must be %1 to %2; please choose again.</translation>
    </message>
    <message>
        <source>没有检定点：请至少给出一个检定点。</source>
        <translation>There are no test points: please give at least one.</translation>
    </message>
    <message>
        <source>第 %1 个检定点不是数值，请输入数值。</source>
        <translation>Test point %1 is not a number; please enter a number.</translation>
    </message>
    <message>
        <source>检定点 %1 %2 超出被检表量程 %3，请给出量程内的检定点。</source>
        <translation>The test point %1 %2 lies outside the range %3 of the gauge under test; please give test points within the range.</translation>
    </message>
    <message>
        <source>检定点 %1 %2 重复，请删去重复的一个。</source>
        <translation>The test point %1 %2 is given twice; please remove one of them.</translation>
    </message>
    <message>
        <source>检定点须从小到大排列：%1 %2 排在 %3 %2 之后，请重新排序。</source>
        <translation>The test points must be in ascending order: %1 %2 comes after %3 %2; please sort them.</translation>
    </message>
</context>
<context>
    <name>yltx::ProgramOptions</name>
    <message>
        <source>--db 只能给一次</source>
        <translation>--db may be given only once</translation>
    </message>
    <message>
        <source>--db 后面要写数据库文件或服务器地址</source>
        <translation>--db needs an archive file or a server URL after it</translation>
    </message>
    <message>
        <source>不认识的参数：%1</source>
        <translation>unknown argument: %1</translation>
    </message>
    <message>
        <source>用法：yltx [--demo] [--db 文件|URL] [--trace]
  --demo      用模拟仪表试用（yltx-sim，只在这次运行中使用，配置不会改动）
  --db 文件|URL  这次运行使用的数据库（配置不会改动）
  --trace     把与仪表之间的每个字节记录到 trace.log
</source>
        <translation>usage: yltx [--demo] [--db FILE|URL] [--trace]
  --demo          try it with the simulated gauge (yltx-sim, for this run only; the configuration is not changed)
  --db FILE|URL   the archive for this run (the configuration is not changed)
  --trace         log every byte to and from the gauge in trace.log
</translation>
    </message>
</context>
<context>
    <name>yltx::ProgramStart</name>
    <message>
        <source>（服务器）</source>
        <translation>(server)</translation>
    </message>
    <message>
        <source>找不到数据库文件：%1
是否在该位置新建一个空的数据库？（取消则退出系统）</source>
        <translation>Archive file not found: %1
Create an empty archive there? (Cancel quits the program.)</translation>
    </message>
    <message>
        <source>数据库文件：%1
原因：文件不存在</source>
        <translation>Archive file: %1
Reason: the file does not exist</translation>
    </message>
    <message>
        <source>数据库文件：%1
原因：%2</source>
        <translation>Archive file: %1
Reason: %2</translation>
    </message>
    <message>
        <source>配置文件丢失，请指定</source>
        <translation>Configuration file missing. Please locate it.</translation>
    </message>
    <message>
        <source>在 %1 中没有找到 %2。可以指定已有的配置文件，或在该文件夹中新建一个默认配置。</source>
        <translation>%2 was not found in %1. Locate an existing configuration file, or create a default one in that folder.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>新建默认配置</source>
        <translation>Create default</translation>
    </message>
    <message>
        <source>不能新建配置文件 %1，请指定已有的配置文件</source>
        <translation>Cannot create the configuration file %1. Locate an existing one.</translation>
    </message>
    <message>
        <source>请指定 </source>
        <translation>Locate </translation>
    </message>
    <message>
        <source> 的位置</source>
        <translation></translation>
    </message>
    <message>
        <source>配置文件不存在，系统无法运行</source>
        <translation>No configuration file; the program cannot run.</translation>
    </message>
    <message>
        <source>指定的文件不正确，重新指定</source>
        <translation>That file is not the right one. Locate it again.</translation>
    </message>
    <message>
        <source>数据库连接出错，系统自动退出！</source>
        <translation>Cannot open the archive. The program will close.</translation>
    </message>
</context>
<context>
    <name>yltx::Protocol</name>
    <message>
        <source>KV36 数据下载软件   量程：</source>
        <translation>KV36 data download   Range: </translation>
    </message>
</context>
<context>
    <name>yltx::ReadingSeries</name>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
</context>
<context>
    <name>yltx::Reconnector</name>
    <message>
        <source>仪表不再应答</source>
        <translation>the gauge stopped answering</translation>
    </message>
</context>
<context>
    <name>yltx::RecordDecoders</name>
    <message>
        <source>记录长 %1 字节，应为 %2 字节</source>
        <translation>record of %1 bytes, %2 expected</translation>
    </message>
    <message>
        <source>时间偏移 %1 不是有效的日期时间</source>
        <translation>time offset %1 is not a date-time</translation>
    </message>
    <message>
        <source>压力 %1（%2 位小数）不是有效的数</source>
        <translation>pressure %1 with %2 decimals is not a number</translation>
    </message>
    <message>
        <source>单位序号 %1 没有对应的单位</source>
        <translation>unit index %1 has no unit</translation>
    </message>
    <message>
        <source>电信号 %1（%2 位小数）不是有效的数</source>
        <translation>signal %1 with %2 decimals is not a number</translation>
    </message>
</context>
<context>
    <name>yltx::RecordTableModel</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>温度 ℃</source>
        <translation>Temp. ℃</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>Gauge model</translation>
    </message>
</context>
<context>
    <name>yltx::RecordingNotesDialog</name>
    <message>
        <source>以下各项可不填。</source>
        <translation>All fields are optional.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>地点</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>yltx::RunCsv</name>
    <message>
        <source>没有数值。请填写十进制数，如 0.25。</source>
        <translation>There is no value. Please write a decimal number such as 0.25.</translation>
    </message>
    <message>
        <source>“%1”不是十进制数。请填写如 0.25 的数，小数点用“.”。</source>
        <translation>&quot;%1&quot; is not a decimal number. Please write a number such as 0.25, with &quot;.&quot; as the decimal point.</translation>
    </message>
    <message>
        <source>列名“%1”不认识。请在第一行写出列名 %2。</source>
        <translation>The column name &quot;%1&quot; is not known. Please write the column names %2 on the first line.</translation>
    </message>
    <message>
        <source>列名“%1”出现了两次。请每列只写一次：%2。</source>
        <translation>The column name &quot;%1&quot; appears twice. Please name each column once: %2.</translation>
    </message>
    <message>
        <source>缺少列“%1”。请在第一行写出列名 %2。</source>
        <translation>The column &quot;%1&quot; is missing. Please write the column names %2 on the first line.</translation>
    </message>
    <message>
        <source>检定点 %1 %2 超出被检表量程 %3。请给出量程内的检定点。</source>
        <translation>The test point %1 %2 lies outside the range %3 of the gauge under test. Please give test points within the range.</translation>
    </message>
    <message>
        <source>“%1”不是方向。请填写 up（上行）或 down（下行）。</source>
        <translation>&quot;%1&quot; is not a direction. Please write up or down.</translation>
    </message>
    <message>
        <source>指针式压力表须填写轻敲后的读数。请填写这一列。</source>
        <translation>A pointer gauge needs its reading after tapping. Please fill in this column.</translation>
    </message>
    <message>
        <source>此被检表不轻敲，不应有轻敲后的读数。请把这一列留空。</source>
        <translation>This gauge under test is not tapped and has no reading after tapping. Please leave this column empty.</translation>
    </message>
    <message>
        <source>有的行填写了轻敲后的读数，有的行没有。请每行都填写（指针式压力表），或都留空。</source>
        <translation>Some lines have a reading after tapping and some do not. Please fill it in on every line (a pointer gauge) or leave it empty on all.</translation>
    </message>
    <message>
        <source>这是检定点 %1 的第 %3 个%2读数，最多 %4 次循环。请删去多余的行。</source>
        <translation>This is reading %3 of test point %1 going %2, but there are at most %4 cycles. Please remove the extra lines.</translation>
    </message>
    <message>
        <source>缺少第 %1 次循环检定点 %2 %3 的%4读数：每次循环每个检定点都要有上行和下行读数。请补上这一行。</source>
        <translation>The %4 reading of test point %2 %3 in cycle %1 is missing: every test point needs an up and a down reading in every cycle. Please add this line.</translation>
    </message>
    <message>
        <source>有 %1 个值，应为 %2 个。请每行按列名写 %2 个用逗号分隔的值（没有的值留空）。</source>
        <translation>There are %1 values where there should be %2. Please write %2 values separated by commas on every line, following the column names (leave a missing value empty).</translation>
    </message>
    <message>
        <source>文件是空的。请在第一行写列名 point,direction,standard,reading,reading_after_tap，其后每行写一个读数。</source>
        <translation>The file is empty. Please write the column names point,direction,standard,reading,reading_after_tap on the first line and one reading on each line after it.</translation>
    </message>
    <message>
        <source>文件只有列名，没有读数。请每个检定点每个方向写一行。</source>
        <translation>The file has only the column names and no readings. Please write one line for each test point and direction.</translation>
    </message>
    <message>
        <source>第 %1 行 %2 列：</source>
        <translation>line %1, column %2: </translation>
    </message>
    <message>
        <source>第 %1 行：</source>
        <translation>line %1: </translation>
    </message>
    <message>
        <source>无法读取文件：%1。请检查文件名和权限。</source>
        <translation>The file cannot be read: %1. Please check its name and permissions.</translation>
    </message>
    <message>
        <source>调整后一轮的检定点（%1）与调整前一轮（%2）不同。两轮须用相同的检定点。</source>
        <translation>The test points of the as-left run (%1) differ from those of the as-found run (%2). Both runs must use the same test points.</translation>
    </message>
    <message>
        <source>调整后一轮有 %1 次循环，调整前一轮有 %2 次。两轮须用相同的循环次数。</source>
        <translation>The as-left run has %1 cycles, the as-found run %2. Give both runs the same number of cycles.</translation>
    </message>
</context>
<context>
    <name>yltx::RunJudgement</name>
    <message>
        <source>第 %1 次循环 %2 的%3读数记录了两次。请只保留一个（重复检定点会替换先前的记录）。</source>
        <translation>The %3 reading of %2 in cycle %1 is recorded twice. Please keep only one (repeating a test point replaces the earlier record).</translation>
    </message>
    <message>
        <source>指针式压力表须记录轻敲前后的读数：请在检定步骤中选择轻敲。</source>
        <translation>A pointer gauge is read before and after tapping: please choose tapping in the procedure.</translation>
    </message>
    <message>
        <source>只有指针式压力表才轻敲：请在检定步骤中取消轻敲，或把被检表类型改为指针式。</source>
        <translation>Only a pointer gauge is tapped: please turn tapping off in the procedure or make the gauge under test a pointer gauge.</translation>
    </message>
    <message>
        <source>示值误差</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>回程误差</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>轻敲位移</source>
        <translation>Tap shift</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>Incomplete</translation>
    </message>
    <message>
        <source>%1 %2，第 %3 次循环</source>
        <translation>%1 %2, cycle %3</translation>
    </message>
    <message>
        <source>%1 %2 %3，第 %4 次循环</source>
        <translation>%1 %2 %3, cycle %4</translation>
    </message>
    <message>
        <source>%1 %2 %3 超过允许值 %4 %3（%5）</source>
        <translation>%1 %2 %3 exceeds the permissible %4 %3 (%5)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>yltx::RunSequencer</name>
    <message>
        <source>这一步不在本次检定的步骤中：请按检定点和循环次数选择。</source>
        <translation>This step is not part of this run: please choose it by its test point and cycle.</translation>
    </message>
    <message>
        <source>没有标准器的稳定读数：请等待标准器稳定后再记录。</source>
        <translation>The standard has no stable reading: please wait until it is stable before recording.</translation>
    </message>
    <message>
        <source>标准器读数的分散性无效：请等待标准器重新稳定后再记录。</source>
        <translation>The spread of the standard&apos;s readings is not valid: please wait until the standard is stable again before recording.</translation>
    </message>
    <message>
        <source>请输入被检表轻敲前的读数。</source>
        <translation>Please enter the reading of the gauge under test before tapping.</translation>
    </message>
    <message>
        <source>请输入被检表的读数。</source>
        <translation>Please enter the reading of the gauge under test.</translation>
    </message>
    <message>
        <source>请输入被检表轻敲后的读数。</source>
        <translation>Please enter the reading of the gauge under test after tapping.</translation>
    </message>
    <message>
        <source>此被检表不轻敲：不应有轻敲后的读数。</source>
        <translation>This gauge under test is not tapped: it has no reading after tapping.</translation>
    </message>
    <message>
        <source>本轮检定已完成，没有要记录的检定点。</source>
        <translation>This run is complete: there is no test point left to record.</translation>
    </message>
    <message>
        <source>这一步还没有记录，无需重复：按顺序检定即可。</source>
        <translation>This step is not recorded yet and needs no repeat: go on in order.</translation>
    </message>
</context>
<context>
    <name>yltx::SchemaUpgrade</name>
    <message>
        <source>数据库已从版本 %1 升级到版本 %2</source>
        <translation>archive upgraded from version %1 to %2</translation>
    </message>
    <message>
        <source>数据库已从版本 %1 升级到版本 %2；备份在 %3</source>
        <translation>archive upgraded from version %1 to %2; backup at %3</translation>
    </message>
    <message>
        <source>数据库 %1 是版本 %2；本程序只能读取版本 %3 及以前的数据库：请使用更新的 yltx</source>
        <translation>archive %1 is version %2; this program reads archives up to version %3: use a newer yltx</translation>
    </message>
    <message>
        <source>数据库 %1 标明的版本是 %2，没有这样的版本：它已损坏，或不是 yltx 写的</source>
        <translation>archive %1 claims version %2, which no archive has: it is damaged or was not written by yltx</translation>
    </message>
    <message>
        <source>sub 表 fid 列上的索引 sub_fid</source>
        <translation>index sub_fid on sub(fid)</translation>
    </message>
    <message>
        <source>download_info 和 note_history 表</source>
        <translation>tables download_info and note_history</translation>
    </message>
    <message>
        <source>版本 %1 到 %2 的升级（%3）失败：%4</source>
        <translation>step %1 to %2 (%3) failed: %4</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 中没有数据库的表：请用 yltx-cli init-archive URL 创建（本程序从不自行在服务器上创建）</source>
        <translation>%1 holds no archive: create its tables with yltx-cli init-archive URL (this program never creates them on a server by itself)</translation>
    </message>
    <message>
        <source>数据库 %1 丢失了版本号（archive_version 表是空的）：它已损坏，或不是 yltx 写的</source>
        <translation>archive %1 has lost its version (the table archive_version is empty): it is damaged or was not written by yltx</translation>
    </message>
    <message>
        <source>无法升级数据库 %1：%2</source>
        <translation>cannot upgrade archive %1: %2</translation>
    </message>
    <message>
        <source>无法把数据库 %1 从版本 %2 升级到版本 %3：%4；数据库没有改变（仍是版本 %2）</source>
        <translation>cannot upgrade archive %1 from version %2 to %3: %4; the archive is unchanged (still version %2)</translation>
    </message>
    <message>
        <source>无法在 %1 中创建数据库：%2</source>
        <translation>cannot create an archive in %1: %2</translation>
    </message>
    <message>
        <source>%1 中已经有表 %2：没有创建任何表（那里的数据库会按原样打开；另建数据库需要另起一个名字）</source>
        <translation>%1 holds a table %2 already: nothing created (an archive there is opened as it is; another database needs its own name)</translation>
    </message>
    <message>
        <source>sub 表 fid 列上的索引 sub_fid，WAL 日志</source>
        <translation>index sub_fid on sub(fid), WAL journal</translation>
    </message>
    <message>
        <source>另一个程序正在读取它：请关闭那个程序，然后重新打开数据库</source>
        <translation>another program is reading it just now; close that program and open the archive again</translation>
    </message>
    <message>
        <source>%1 已经存在，而且不是数据库现在的副本：请把它移到别处（它可能是值得保留的旧副本），然后重新打开数据库</source>
        <translation>%1 is already there and is not a copy of the archive as it is; move it elsewhere (it may be an older copy worth keeping) and open the archive again</translation>
    </message>
    <message>
        <source>无法读取数据库来备份：%1</source>
        <translation>cannot read the archive for its backup: %1</translation>
    </message>
    <message>
        <source>无法写入备份 %1：%2</source>
        <translation>cannot write the backup %1: %2</translation>
    </message>
    <message>
        <source>无法把数据库 %1 从版本 %2 升级到版本 %3：</source>
        <translation>cannot upgrade archive %1 from version %2 to %3: </translation>
    </message>
    <message>
        <source>版本 %1 到 %2 的升级（%3）失败：%4；数据库没有改变（仍是版本 %5）</source>
        <translation>step %1 to %2 (%3) failed: %4; the archive is unchanged (still version %5)</translation>
    </message>
    <message>
        <source>%1；数据库没有改变（仍是版本 %2）</source>
        <translation>%1; the archive is unchanged (still version %2)</translation>
    </message>
    <message>
        <source>calibration、calibration_run、calibration_record 和 standard_accuracy 表</source>
        <translation>tables calibration, calibration_run, calibration_record and standard_accuracy</translation>
    </message>
    <message>
        <source>download_group 和 group_member 表</source>
        <translation>tables download_group and group_member</translation>
    </message>
</context>
<context>
    <name>yltx::SplashScreen</name>
    <message>
        <source>适用KV3500、KV3640、KV3650、KV3660</source>
        <translation>For KV3500, KV3640, KV3650, KV3660</translation>
    </message>
    <message>
        <source>压力通信软件</source>
        <translation>Pressure gauge communication</translation>
    </message>
</context>
<context>
    <name>yltx::Spreadsheet</name>
    <message>
        <source>工作簿超过 .xls 文件的容量（2 GB），请导出为 .xlsx</source>
        <translation>the workbook is larger than an .xls file holds (2 GB); export to .xlsx</translation>
    </message>
    <message>
        <source>一个工作表最多 %1 列</source>
        <translation>a worksheet holds at most %1 columns</translation>
    </message>
    <message>
        <source>无法添加工作表</source>
        <translation>cannot add a worksheet</translation>
    </message>
    <message>
        <source>无法创建工作簿</source>
        <translation>cannot create the workbook</translation>
    </message>
</context>
<context>
    <name>yltx::StabilityMonitor</name>
    <message>
        <source>稳定判据的变化量须大于 0，请重新输入。</source>
        <translation>The change of the stability rule must be above 0; please enter it again.</translation>
    </message>
    <message>
        <source>稳定判据的时间须大于 0 秒，请重新输入。</source>
        <translation>The time of the stability rule must be above 0 seconds; please enter it again.</translation>
    </message>
</context>
<context>
    <name>yltx::StandardAccuracy</name>
    <message>
        <source>标准器的允许误差须大于 0，请输入标准器的准确度。</source>
        <translation>The permissible error of the standard must be above 0; please enter the accuracy of the standard.</translation>
    </message>
    <message>
        <source>标准器的允许误差百分数不能大于 100，请重新输入。</source>
        <translation>The permissible error of the standard cannot be above 100 %; please enter it again.</translation>
    </message>
    <message>
        <source>标准器允许误差的单位无效：请选择 14 个压力单位之一。</source>
        <translation>The unit of the standard&apos;s permissible error is not valid: please choose one of the 14 pressure units.</translation>
    </message>
    <message>
        <source>±%1 % 量程</source>
        <translation>±%1 % of span</translation>
    </message>
    <message>
        <source>±%1 % 读数</source>
        <translation>±%1 % of reading</translation>
    </message>
</context>
<context>
    <name>yltx::StandardAdequacy</name>
    <message>
        <source>标准器不够准确：在 %1 %2 处，标准器的允许误差 ±%3 %2 是被检表允许误差 ±%4 %2 的 %5 倍，超过四分之一（±%6 %2）%7 %2；共 %8 个检定点不满足。请选用允许误差不大于被检表四分之一的标准器。</source>
        <translation>The standard is not accurate enough: at %1 %2 its permissible error ±%3 %2 is %5 times the permissible error ±%4 %2 of the gauge under test, %7 %2 more than a quarter of it (±%6 %2); %8 test point(s) fail this rule. Please use a standard whose permissible error is at most a quarter of the tested gauge&apos;s.</translation>
    </message>
</context>
<context>
    <name>yltx::StandardGauge</name>
    <message>
        <source>标准器：%1</source>
        <translation>Standard: %1</translation>
    </message>
</context>
<context>
    <name>yltx::Statistics</name>
    <message>
        <source>个数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>起始值</source>
        <translation>First</translation>
    </message>
    <message>
        <source>结束值</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>总变化</source>
        <translation>Total change</translation>
    </message>
    <message>
        <source>变化率</source>
        <translation>Rate of change</translation>
    </message>
    <message>
        <source>时段	%1 至 %2</source>
        <translation>Span	%1 to %2</translation>
    </message>
</context>
<context>
    <name>yltx::TestReport</name>
    <message>
        <source>生成时间：</source>
        <translation>Generated: </translation>
    </message>
    <message>
        <source>第 %1 页 / 共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>压力测试报告</source>
        <translation>Pressure test report</translation>
    </message>
    <message>
        <source>仪表型号</source>
        <translation>Gauge model</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>下载时间</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>下载编号</source>
        <translation>Download no.</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>分析时段</source>
        <translation>Analysed span</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>个数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>起始值</source>
        <translation>First</translation>
    </message>
    <message>
        <source>结束值</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最小值时间</source>
        <translation>Time of minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>最大值时间</source>
        <translation>Time of maximum</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>总变化</source>
        <translation>Total change</translation>
    </message>
    <message>
        <source>保压测试</source>
        <translation>Pressure hold test</translation>
    </message>
    <message>
        <source>允许压降 </source>
        <translation>Allowed drop </translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>判据</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>保压时段</source>
        <translation>Hold span</translation>
    </message>
    <message>
        <source>稳定时间</source>
        <translation>Settling time</translation>
    </message>
    <message>
        <source>起始压力</source>
        <translation>Start pressure</translation>
    </message>
    <message>
        <source>结束压力</source>
        <translation>End pressure</translation>
    </message>
    <message>
        <source>压降</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>允许压降</source>
        <translation>Allowed drop</translation>
    </message>
    <message>
        <source>压降速率</source>
        <translation>Drop rate</translation>
    </message>
    <message>
        <source>温度变化</source>
        <translation>Temperature change</translation>
    </message>
    <message>
        <source>无法判定：</source>
        <translation>Cannot evaluate: </translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>读数（%1 条）</source>
        <translation>Readings (%1)</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>温度 ℃</source>
        <translation>Temp. ℃</translation>
    </message>
    <message>
        <source>数据来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>无法开始绘制 PDF</source>
        <translation>cannot start the PDF drawing</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>位置/标签</source>
        <translation>Location/tag</translation>
    </message>
    <message>
        <source>变化率（每分钟）</source>
        <translation>Rate of change (per minute)</translation>
    </message>
    <message>
        <source>变化率（每小时）</source>
        <translation>Rate of change (per hour)</translation>
    </message>
</context>
<context>
    <name>yltx::ToolbarOverflow</name>
    <message>
        <source>更多命令</source>
        <translation>More commands</translation>
    </message>
</context>
<context>
    <name>yltx::TrendChart</name>
    <message>
        <source>电信号 (%1)</source>
        <translation>Signal (%1)</translation>
    </message>
    <message>
        <source>尚无读数</source>
        <translation>No readings yet</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>压力 (%1)</source>
        <translation>Pressure (%1)</translation>
    </message>
</context>
<context>
    <name>yltx::Uncertainty</name>
    <message>
        <source>标准器准确度</source>
        <translation>Accuracy of the standard</translation>
    </message>
    <message>
        <source>被检表分辨力</source>
        <translation>Resolution of the gauge under test</translation>
    </message>
    <message>
        <source>标准器读数分散性</source>
        <translation>Spread of the standard&apos;s readings</translation>
    </message>
    <message>
        <source>重复性</source>
        <translation>Repeatability</translation>
    </message>
</context>
<context>
    <name>yltx::WaitNotice</name>
    <message>
        <source>正在对数据进行处理，请稍候...</source>
        <translation>Processing data, please wait...</translation>
    </message>
</context>
<context>
    <name>yltx::live::GroupHoldTest</name>
    <message>
        <source>保压测试已在进行。</source>
        <translation>A hold test is running already.</translation>
    </message>
    <message>
        <source>在正在进行的多台仪表记录上才能开始保压测试。</source>
        <translation>A hold test starts on a running recording of several gauges.</translation>
    </message>
    <message>
        <source>判据须为一条（各仪表相同）或每台仪表一条（%1 条）。</source>
        <translation>Give one criterion (the same for every gauge) or one for each gauge (%1).</translation>
    </message>
    <message>
        <source>仪表 %1：%2</source>
        <translation>Gauge %1: %2</translation>
    </message>
    <message>
        <source>记录已结束</source>
        <translation>the recording ended</translation>
    </message>
    <message>
        <source>仪表 %1</source>
        <translation>gauge %1</translation>
    </message>
    <message>
        <source>仪表 %1（%2）</source>
        <translation>gauge %1 (%2)</translation>
    </message>
    <message>
        <source>多台仪表保压测试（%1 台）</source>
        <translation>Hold test of %1 gauges</translation>
    </message>
    <message>
        <source>：全部合格</source>
        <translation>: all passed</translation>
    </message>
    <message>
        <source>未完成：%1</source>
        <translation>not completed: %1</translation>
    </message>
    <message>
        <source>无法判定：%1</source>
        <translation>no verdict: %1</translation>
    </message>
    <message>
        <source>压降 %1 %2，允许 %3 %2</source>
        <translation>drop %1 %2, allowed %3 %2</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>：不合格，未通过的仪表：%1</source>
        <translation>: failed; the gauges that did not pass: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>yltx::live::GroupRecording</name>
    <message>
        <source>已在记录中。</source>
        <translation>A recording is running already.</translation>
    </message>
    <message>
        <source>没有已连接的仪表，无法开始记录。</source>
        <translation>No gauge is connected: the recording cannot start.</translation>
    </message>
    <message>
        <source>仪表 %1（%2）的记录无法开始：%3</source>
        <translation>The recording of gauge %1 (%2) cannot start: %3</translation>
    </message>
</context>
<context>
    <name>yltx::live::LiveHoldTest</name>
    <message>
        <source>保压时长须大于稳定时间。</source>
        <translation>The hold duration must be longer than the settling time.</translation>
    </message>
    <message>
        <source>允许压降必须是不小于 0 的数值。</source>
        <translation>The allowed drop must be a number of 0 or more.</translation>
    </message>
    <message>
        <source>压力单位在保压期间由 %1 改为 %2</source>
        <translation>the pressure unit changed from %1 to %2 during the test</translation>
    </message>
    <message>
        <source>保压测试 %1 至 %2（稳定 %3 min），判据 %4</source>
        <translation>Hold test %1 to %2 (settling %3 min), criterion %4</translation>
    </message>
    <message>
        <source>：未完成（%1）</source>
        <translation>: not finished (%1)</translation>
    </message>
    <message>
        <source>：无法判定（%1）</source>
        <translation>: cannot evaluate (%1)</translation>
    </message>
    <message>
        <source>：起始压力 %1 %2，结束压力 %3 %2，压降 %4 %2（允许 %5 %2），%6</source>
        <translation>: start pressure %1 %2, end pressure %3 %2, drop %4 %2 (allowed %5 %2), %6</translation>
    </message>
</context>
<context>
    <name>yltx::live::LiveLogger</name>
    <message>
        <source>串口上应答的是另一台仪表（%1）</source>
        <translation>another gauge (%1) answers on the port</translation>
    </message>
    <message>
        <source>串口上应答的是另一台仪表：型号同为 %1，但量程是 %2，而不是 %3</source>
        <translation>another gauge answers on the port: the same model %1, but range %2 instead of %3</translation>
    </message>
    <message>
        <source>记录时长已到</source>
        <translation>the duration is over</translation>
    </message>
    <message>
        <source>无法写串口</source>
        <translation>cannot write to the port</translation>
    </message>
    <message>
        <source>串口已断开</source>
        <translation>the port was lost</translation>
    </message>
    <message>
        <source>仪表不再应答</source>
        <translation>the gauge stopped answering</translation>
    </message>
    <message>
        <source>读数次数已完成</source>
        <translation>the reads are done</translation>
    </message>
    <message>
        <source>数据库无法保存读数：%1</source>
        <translation>the archive cannot store the reading: %1</translation>
    </message>
    <message>
        <source>无法写入 CSV 文件 %1</source>
        <translation>cannot write to the CSV file %1</translation>
    </message>
</context>
<context>
    <name>yltx::live::LiveRecordModel</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>压力数据（%1）</source>
        <translation>Pressure (%1)</translation>
    </message>
    <message>
        <source>压力数据</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>电信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
</context>
</TS>
