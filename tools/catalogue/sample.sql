-- Sample song catalogue: invented titles and performers.
CREATE TABLE TB_GENERO (
    GEN_CODIGO INTEGER NOT NULL PRIMARY KEY,
    GEN_NOME VARCHAR(45)
);
CREATE TABLE TB_MUSICAS (
    MUS_DISPOSITIVO VARCHAR(8) NOT NULL,
    MUS_NOME VARCHAR(45),
    MUS_INTERPRETE VARCHAR(45),
    MUS_EXTENSAO CHAR(3),
    GEN_CODIGO INTEGER
);
INSERT INTO TB_GENERO VALUES (1, 'Samba');
INSERT INTO TB_GENERO VALUES (2, 'MPB');
INSERT INTO TB_GENERO VALUES (3, 'Forró');
INSERT INTO TB_GENERO VALUES (4, 'Bossa Nova');
INSERT INTO TB_GENERO VALUES (5, 'Sertanejo');
INSERT INTO TB_MUSICAS VALUES ('00000017', 'Canção da Maré Cheia', 'Lúcia Amaral', 'mp3', 2);
INSERT INTO TB_MUSICAS VALUES ('00000003', 'Samba do Pé de Jambo', 'Grupo Raiz de Ouro', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000025', 'Luar de São João', 'Trio Asa Branca', 'wav', 3);
INSERT INTO TB_MUSICAS VALUES ('00000001', 'Ipanema ao Entardecer', 'João Valença', 'mp3', 4);
INSERT INTO TB_MUSICAS VALUES ('00000012', 'Coração de Estrada', 'Dupla Serra Azul', 'mp3', 5);
INSERT INTO TB_MUSICAS VALUES ('00000008', 'Quintal da Vovó', 'Beth Conceição', 'ogg', 1);
INSERT INTO TB_MUSICAS VALUES ('00000030', 'Xote do Açude', 'Zé do Fole', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000005', 'Brisa de Março', 'Marília Duarte', 'mp3', 2);
INSERT INTO TB_MUSICAS VALUES ('00000021', 'Violão na Varanda', 'Antônio Brandão', 'wav', 4);
INSERT INTO TB_MUSICAS VALUES ('00000014', 'Saudade Caipira', 'Irmãos Peçanha', 'mp3', 5);
INSERT INTO TB_MUSICAS VALUES ('00000002', 'Roda de Bamba', 'Nei da Mangueira', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000009', 'Pôr do Sol em Olinda', 'Cecília Araújo', 'mp3', 2);
INSERT INTO TB_MUSICAS VALUES ('00000033', 'Sanfona Chorona', 'Trio Asa Branca', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000004', 'Barquinho de Papel', 'João Valença', 'ogg', 4);
INSERT INTO TB_MUSICAS VALUES ('00000016', 'Porteira Aberta', 'Dupla Serra Azul', 'mp3', 5);
INSERT INTO TB_MUSICAS VALUES ('00000006', 'Feijoada de Domingo', 'Grupo Raiz de Ouro', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000027', 'Estrela Guia', 'Lúcia Amaral', 'wav', 2);
INSERT INTO TB_MUSICAS VALUES ('00000011', 'Baião da Feira', 'Zé do Fole', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000019', 'Chuva Mansa', 'Antônio Brandão', 'mp3', 4);
INSERT INTO TB_MUSICAS VALUES ('00000007', 'Viola Enluarada', 'Irmãos Peçanha', 'mp3', 5);
INSERT INTO TB_MUSICAS VALUES ('00000010', 'Tamborim Dourado', 'Beth Conceição', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000023', 'Café com Poesia', 'Marília Duarte', 'ogg', 2);
INSERT INTO TB_MUSICAS VALUES ('00000013', 'Arrasta-pé na Praça', 'Trio Asa Branca', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000028', 'Sol de Copacabana', 'João Valença', 'mp3', 4);
INSERT INTO TB_MUSICAS VALUES ('00000015', 'Berrante ao Longe', 'Dupla Serra Azul', 'wav', 5);
INSERT INTO TB_MUSICAS VALUES ('00000018', 'Cavaquinho Maroto', 'Nei da Mangueira', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000020', 'Ciranda da Lua', 'Cecília Araújo', 'mp3', 2);
INSERT INTO TB_MUSICAS VALUES ('00000022', 'Forró do Vaqueiro', 'Zé do Fole', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000024', 'Manhã de Veleiros', 'Antônio Brandão', 'mp3', 4);
INSERT INTO TB_MUSICAS VALUES ('00000026', 'Estradão de Terra', 'Irmãos Peçanha', 'ogg', 5);
INSERT INTO TB_MUSICAS VALUES ('00000029', 'Pandeiro e Poeira', 'Grupo Raiz de Ouro', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000031', 'Ilha de Afeto', 'Lúcia Amaral', 'mp3', 2);
INSERT INTO TB_MUSICAS VALUES ('00000032', 'Lamento do Sertão', 'Trio Asa Branca', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000034', 'Maré Mansa', 'João Valença', 'wav', 4);
INSERT INTO TB_MUSICAS VALUES ('00000035', 'Rancho Fundo Azul', 'Dupla Serra Azul', 'mp3', 5);
INSERT INTO TB_MUSICAS VALUES ('00000036', 'Batucada no Morro', 'Beth Conceição', 'mp3', 1);
INSERT INTO TB_MUSICAS VALUES ('00000037', 'Acalanto Sem Gênero', 'Marília Duarte', 'mp3', 9);
INSERT INTO TB_MUSICAS VALUES ('00000038', 'Canto Avulso', 'Cecília Araújo', 'mp3', NULL);
INSERT INTO TB_MUSICAS VALUES ('00000039', 'Toada Antiga', 'Zé do Fole', 'mp3', 3);
INSERT INTO TB_MUSICAS VALUES ('00000040', 'Noite em Búzios', 'Antônio Brandão', 'ogg', 4);
