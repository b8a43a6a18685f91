-- 200,000 rows of the kind that a user opens in the viewer: a key, a name, a city with accents, an amount, a date and
-- a one-letter flag.
CREATE TABLE big (
    id INTEGER PRIMARY KEY,
    name VARCHAR(30),
    city VARCHAR(20),
    amount NUMERIC(10, 2),
    day DATE,
    flag CHAR(1)
);

WITH RECURSIVE draw(n, seed) AS (
    SELECT 1, 7
    UNION ALL
    SELECT n + 1, seed * 48271 % 2147483647 FROM draw WHERE n < 200000
)
INSERT INTO big
SELECT n,
       printf('%s %s', CASE seed % 5 WHEN 0 THEN 'Anna' WHEN 1 THEN 'Jörg' WHEN 2 THEN 'Marta' WHEN 3 THEN 'Luis'
                       ELSE 'Chloé' END, printf('Nowak-%05d', seed / 5 % 40000)),
       CASE seed / 7 % 6 WHEN 0 THEN 'Kraków' WHEN 1 THEN 'Zürich' WHEN 2 THEN 'São Paulo' WHEN 3 THEN 'Málaga'
       WHEN 4 THEN 'Genève' ELSE 'Besançon' END,
       seed / 1013 % 1000000 / 100.0, date('2020-01-01', '+' || (seed / 11 % 2000) || ' days'),
       char(65 + seed / 13 % 3)
FROM draw;
